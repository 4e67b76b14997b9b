/*
 * Builds the filter picks of a library page and writes a choice back into the query. picks makes
 * them from the current query, the genres and the facet counts; the key of a pick and the value of
 * its chosen option are what apply takes to change the matching field. The two therefore have to
 * agree on keys and value types. In each pick that can be highlighted the first option is the
 * neutral one, and FilterPick's methods rely on that place.
 */
#include "library/library_filters.h"

#include "l10n/l.h"
#include "library/library_layout.h"

namespace {

using Option = FilterPick::Option;

// Whatever is not one of the first three counts as audio. That fits the four keys of facetKeys; a
// fifth would need its own branch here and in facetIcon.
QString facetLabel(const L &l, const QString &facet)
{
    if (facet == QLatin1String("resolution"))
        return l.text(QStringLiteral("facetResolution"));
    if (facet == QLatin1String("codec"))
        return l.text(QStringLiteral("facetCodec"));
    if (facet == QLatin1String("hdr"))
        return QStringLiteral("HDR");
    return QStringLiteral("Audio");
}

QString facetIcon(const QString &facet)
{
    if (facet == QLatin1String("resolution"))
        return QStringLiteral("high_quality");
    if (facet == QLatin1String("codec"))
        return QStringLiteral("filter");
    if (facet == QLatin1String("hdr"))
        return QStringLiteral("hdr_on");
    return QStringLiteral("surround_sound");
}

QString valueLabel(const QString &code)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("4k"), QStringLiteral("4K")},
        {QStringLiteral("1080p"), QStringLiteral("1080p")},
        {QStringLiteral("720p"), QStringLiteral("720p")},
        {QStringLiteral("sd"), QStringLiteral("SD")},
        {QStringLiteral("hevc"), QStringLiteral("HEVC")},
        {QStringLiteral("h264"), QStringLiteral("H.264")},
        {QStringLiteral("av1"), QStringLiteral("AV1")},
        {QStringLiteral("vp9"), QStringLiteral("VP9")},
        {QStringLiteral("mpeg4"), QStringLiteral("MPEG-4")},
        {QStringLiteral("hdr"), QStringLiteral("HDR")},
        {QStringLiteral("dv"), QStringLiteral("Dolby Vision")},
        {QStringLiteral("atmos"), QStringLiteral("Dolby Atmos")},
        {QStringLiteral("truehd"), QStringLiteral("Dolby TrueHD")},
        {QStringLiteral("dtshd"), QStringLiteral("DTS-HD")},
        {QStringLiteral("dts"), QStringLiteral("DTS")},
        {QStringLiteral("eac3"), QStringLiteral("Dolby Digital+")},
        {QStringLiteral("ac3"), QStringLiteral("Dolby Digital")},
        {QStringLiteral("7.1"), QStringLiteral("7.1")},
        {QStringLiteral("5.1"), QStringLiteral("5.1")},
        {QStringLiteral("stereo"), QStringLiteral("Stereo")},
        {QStringLiteral("aac"), QStringLiteral("AAC")},
        {QStringLiteral("flac"), QStringLiteral("FLAC")},
    };
    // A code without an entry is shown as it stands, so a value added to facetValues but not to
    // this table appears under its raw code.
    return labels.value(code, code);
}

// No value becomes an invalid QVariant, the same as the value of the "any" options, which is how
// current() finds that option for an unset filter.
template<typename T>
QVariant optional(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// A rating as the option reads it: 6, 7.5.
QString ratingLabel(double rating)
{
    // The 'g' format drops trailing zeros, which 'f' would keep.
    return QString::number(rating, 'g', 15);
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Two invalid values match, and an invalid one matches no valid one. This keeps "no limit"
    // apart from a real 0, such as the lowest age option.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return a == b;
}

} // namespace

// The first match wins. The result is -1 when the query holds a value that no option offers, for
// example the decade 1940 or a codec whose count is 0.
int FilterPick::current() const
{
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (sameValue(options.at(i).value, value))
            return int(i);
    }
    return -1;
}

// Anything other than the first option counts as active, even a value that is not among the
// options. A pick without `highlight`, such as the sort, is not active whatever its value.
bool FilterPick::active() const
{
    return highlight && !options.isEmpty() && !sameValue(value, options.first().value);
}

// A highlightable pick at its neutral option shows its own label instead of that option's text.
// The sort pick skips this step and shows the chosen order. The label also serves when the value
// matches no option.
QString FilterPick::text() const
{
    if (highlight && !active())
        return label;
    const int at = current();
    return at >= 0 ? options.at(at).text : label;
}

const QStringList &LibraryFilters::facetKeys()
{
    // This order is the order of the facet picks in the list, and apply accepts only these keys as
    // facets.
    static const QStringList keys = {QStringLiteral("resolution"), QStringLiteral("codec"), QStringLiteral("hdr"),
                                     QStringLiteral("audio")};
    return keys;
}

const QStringList &LibraryFilters::facetValues(const QString &facet)
{
    // The order of the codes is the order of the options; picks offers no code that is missing
    // here, even if the server counts it.
    static const QHash<QString, QStringList> values = {
        {QStringLiteral("resolution"), {"4k", "1080p", "720p", "sd"}},
        {QStringLiteral("codec"), {"hevc", "h264", "av1", "vp9", "mpeg4"}},
        {QStringLiteral("hdr"), {"hdr", "dv"}},
        {QStringLiteral("audio"), {"atmos", "truehd", "dtshd", "dts", "eac3", "ac3", "7.1", "5.1", "stereo", "aac", "flac"}},
    };
    // Static because the function returns a reference, which must outlive the call for an unknown
    // facet too.
    static const QStringList none;
    const auto it = values.constFind(facet);
    return it == values.constEnd() ? none : *it;
}

QStringList LibraryFilters::sortKeys(const QString &kind)
{
    // Photo kinds stop at these three keys, MusicVideos get six, without the rating, and other
    // kinds get all seven.
    QStringList keys = {QStringLiteral("title"), QStringLiteral("added"), QStringLiteral("year")};
    if (LibraryLayout::isPhotoKind(kind))
        return keys;
    if (kind != QLatin1String("MusicVideos"))
        keys.append(QStringLiteral("rating"));
    keys << QStringLiteral("runtime") << QStringLiteral("resolution") << QStringLiteral("watched");
    return keys;
}

// The same key can read differently by kind: "title" stands for the artist with MusicVideos and
// for the name with photos, and "year" has a text of its own for photos. A key without a branch
// comes back unchanged.
QString LibraryFilters::sortText(const L &l, const QString &kind, const QString &key)
{
    const bool photos = LibraryLayout::isPhotoKind(kind);
    if (key == QLatin1String("title")) {
        if (kind == QLatin1String("MusicVideos"))
            return l.text(QStringLiteral("sortArtist"));
        return l.text(photos ? QStringLiteral("sortName") : QStringLiteral("sortTitle"));
    }
    if (key == QLatin1String("added"))
        return l.text(QStringLiteral("sortAdded"));
    if (key == QLatin1String("year"))
        return l.text(photos ? QStringLiteral("sortTaken") : QStringLiteral("sortYear"));
    if (key == QLatin1String("rating"))
        return l.text(QStringLiteral("sortRating"));
    if (key == QLatin1String("runtime"))
        return l.text(QStringLiteral("sortRuntime"));
    if (key == QLatin1String("resolution"))
        return l.text(QStringLiteral("sortResolution"));
    if (key == QLatin1String("watched"))
        return l.text(QStringLiteral("sortWatched"));
    return key;
}

// The order of appending is the order of the result. Photo kinds get the sort and, if there are
// genres, the genre pick; MusicVideos get the watched pick as well; other kinds go on to decade,
// rating, age, added and the facets.
QList<FilterPick> LibraryFilters::picks(const L &l, const QString &kind, const LibraryQuery &query,
                                        const QStringList &genres, const FacetCounts &counts)
{
    QList<FilterPick> list;
    const bool photos = LibraryLayout::isPhotoKind(kind);

    // The closing false is `highlight`: a sort order is not a filter that is on or off, so its
    // pick shows the current order and does not become active.
    FilterPick sort{QStringLiteral("sort"), QStringLiteral("sort"), l.text(QStringLiteral("sortLabel")), query.sort, {}, false};
    for (const QString &key : sortKeys(kind))
        sort.options.append(Option{key, sortText(l, kind, key)});
    list.append(sort);

    if (!photos) {
        // Here the neutral option is the text "all" and not an invalid value, since query.filter
        // is a plain string without an unset state.
        list.append(FilterPick{QStringLiteral("watched"), QStringLiteral("visibility"), l.text(QStringLiteral("filterWatched")),
                     query.filter,
                     {{QStringLiteral("all"), l.text(QStringLiteral("filterAll"))},
                      {QStringLiteral("unwatched"), l.text(QStringLiteral("filterUnwatched"))},
                      {QStringLiteral("inprogress"), l.text(QStringLiteral("filterInProgress"))}},
                     true});
    }

    if (!genres.isEmpty()) {
        FilterPick genre{QStringLiteral("genre"), QStringLiteral("theater_comedy"), QStringLiteral("Genre"),
                         optional(query.genre), {{QVariant(), l.text(QStringLiteral("filterAllGenres"))}}, true};
        QStringList seen;
        for (const QString &name : genres) {
            // A genre sent twice keeps its first place. A second option with the same value could
            // not be reached by current(), which stops at the first match.
            if (seen.contains(name))
                continue;
            seen.append(name);
            genre.options.append(Option{name, name});
        }
        list.append(genre);
    }

    if (photos || kind == QLatin1String("MusicVideos"))
        return list;

    FilterPick decade{QStringLiteral("decade"), QStringLiteral("calendar_month"), l.text(QStringLiteral("filterDecade")),
                      optional(query.decade), {{QVariant(), l.text(QStringLiteral("filterAnyDecade"))}}, true};
    for (int year : {2020, 2010, 2000, 1990, 1980, 1970, 1960, 1950})
        decade.options.append(Option{year, l.text(QStringLiteral("filterDecadeOf")).arg(year)});
    list.append(decade);

    FilterPick rating{QStringLiteral("rating"), QStringLiteral("star"), l.text(QStringLiteral("filterRating")),
                      optional(query.minRating), {{QVariant(), l.text(QStringLiteral("filterAnyRating"))}}, true};
    // These steps are exact as doubles, so a rating stored in the query compares equal to its
    // option again.
    for (double value : {6.0, 7.0, 7.5, 8.0, 8.5})
        rating.options.append(Option{value, l.text(QStringLiteral("filterRatingFrom")).arg(ratingLabel(value))});
    list.append(rating);

    // The second option, 0, is a limit of its own and differs from the invalid "any age" before
    // it. apply tells them apart by validity, so choosing 0 sets maxAge to 0 and does not clear
    // it.
    FilterPick age{QStringLiteral("age"), QStringLiteral("child_care"), l.text(QStringLiteral("filterAge")),
                   optional(query.maxAge),
                   {{QVariant(), l.text(QStringLiteral("filterAnyAge"))}, {0, l.text(QStringLiteral("filterAllAges"))}},
                   true};
    for (int value : {6, 9, 12, 14, 16})
        age.options.append(Option{value, l.text(QStringLiteral("filterUpTo")).arg(value)});
    list.append(age);

    FilterPick added{QStringLiteral("added"), QStringLiteral("new_releases"), l.text(QStringLiteral("filterAdded")),
                     optional(query.addedDays), {{QVariant(), l.text(QStringLiteral("filterAnyTime"))}}, true};
    for (int days : {7, 30, 90, 365})
        added.options.append(Option{days, l.countText(days, l.text(QStringLiteral("filterLastDays")).arg(0),
                                                 l.text(QStringLiteral("filterLastDay")),
                                                 l.text(QStringLiteral("filterLastDays")))});
    list.append(added);

    for (const QString &facet : facetKeys()) {
        FilterPick pick{facet, facetIcon(facet), facetLabel(l, facet), optional(query.facet(facet)),
                        {{QVariant(), l.text(QStringLiteral("filterAll"))}}, true};
        // A facet missing from the counts gives an empty hash, so no code below reaches a count of
        // 1.
        const QHash<QString, int> values = counts.value(facet);
        for (const QString &code : facetValues(facet)) {
            const int count = values.value(code, 0);
            if (count >= 1)
                pick.options.append(Option{code, QStringLiteral("%1 (%2)").arg(valueLabel(code), QString::number(count))});
        }
        // The neutral option is already in the list, so more than one means there is something to
        // choose. Counts of hevc 12 and av1 0 give two options, the second "HEVC (12)"; with no
        // counts only the neutral one is left and the pick is dropped.
        if (pick.options.size() > 1)
            list.append(pick);
    }
    return list;
}

// The way back from picks: takes a pick's key with the value of one of its options. A key that is
// neither listed here nor a facet changes nothing.
void LibraryFilters::apply(LibraryQuery &query, const QString &key, const QVariant &value)
{
    // isNull also covers a valid QVariant that holds a null, such as one made from nullptr, so
    // both forms clear the filter.
    const bool none = !value.isValid() || value.isNull();
    if (key == QLatin1String("sort")) {
        query.sort = value.toString();
        // Choosing a sort drops the reversed direction, also when the same key is chosen again.
        query.reversed = false;
    } else if (key == QLatin1String("watched")) {
        query.filter = value.toString();
    } else if (key == QLatin1String("genre")) {
        query.genre = none ? std::nullopt : std::optional(value.toString());
    } else if (key == QLatin1String("decade")) {
        query.decade = none ? std::nullopt : std::optional(value.toInt());
    } else if (key == QLatin1String("rating")) {
        query.minRating = none ? std::nullopt : std::optional(value.toDouble());
    } else if (key == QLatin1String("age")) {
        query.maxAge = none ? std::nullopt : std::optional(value.toInt());
    } else if (key == QLatin1String("added")) {
        query.addedDays = none ? std::nullopt : std::optional(value.toInt());
    } else if (facetKeys().contains(key)) {
        query.setFacet(key, none ? std::nullopt : std::optional(value.toString()));
    }
}
