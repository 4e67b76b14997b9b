/*
 * Keeps the sort and the filters of a library's titles and writes them as the text of a request.
 * Unset filters are left out of that text, and the pairs come in a fixed order, so equal queries
 * encode alike. Facets are a list rather than a hash, so the order in which they were set shows
 * both in the text and in the comparison of two queries.
 */
#include "library/library_query.h"

#include "core/net/api.h"

#include <QStringList>

std::optional<QString> LibraryQuery::facet(const QString &key) const
{
    for (const auto &entry : facets) {
        if (entry.first == key)
            return entry.second;
    }
    return std::nullopt;
}

void LibraryQuery::setFacet(const QString &key, const std::optional<QString> &value)
{
    for (qsizetype i = 0; i < facets.size(); ++i) {
        if (facets.at(i).first != key)
            continue;
        if (value)
            facets[i].second = *value;
        else
            facets.removeAt(i);
        // A key stands in the list at most once, so the search can end here. After a removal the
        // later entries have also moved up, which would make the index skip one.
        return;
    }
    if (value)
        facets.append({key, *value});
}

bool LibraryQuery::anyFilter() const
{
    // The optionals are tested for being set, not for their value, so a minimum rating of 0 counts
    // as a filter too.
    return filter != QLatin1String("all") || genre || decade || minRating || maxAge || addedDays
           || !facets.isEmpty();
}

void LibraryQuery::clearFilters()
{
    filter = QStringLiteral("all");
    genre.reset();
    addedDays.reset();
    maxAge.reset();
    decade.reset();
    minRating.reset();
    facets.clear();
}

QString LibraryQuery::ratingText(double rating)
{
    QString text = QString::number(rating, 'g', 15);
    // 6.0 is first written as "6" and gets its decimal here, while "7.5" stays. A text with an
    // exponent is left alone, since ".0" after it would not be a number.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString LibraryQuery::encode(std::optional<int> skip) const
{
    QStringList pairs;
    const auto add = [&pairs](const QString &key, const QString &value) {
        // Only the value is encoded; the key, facet keys included, goes out as it is.
        pairs.append(key + u'=' + Api::queryValue(value));
    };
    add(QStringLiteral("sort"), sort);
    if (reversed)
        add(QStringLiteral("dir"), QStringLiteral("desc"));
    add(QStringLiteral("filter"), filter);
    // The page length is fixed at 60, so callers must move skip in steps of 60, or pages overlap
    // or leave gaps.
    if (skip) {
        add(QStringLiteral("skip"), QString::number(*skip));
        add(QStringLiteral("take"), QStringLiteral("60"));
    }
    if (genre)
        add(QStringLiteral("genre"), *genre);
    for (const auto &entry : facets)
        add(entry.first, entry.second);
    if (decade) {
        add(QStringLiteral("yearFrom"), QString::number(*decade));
        // A decade is held as its first year: 1990 asks for 1990 to 1999.
        add(QStringLiteral("yearTo"), QString::number(*decade + 9));
    }
    if (minRating)
        add(QStringLiteral("minRating"), ratingText(*minRating));
    if (maxAge)
        add(QStringLiteral("maxAge"), QString::number(*maxAge));
    if (addedDays)
        add(QStringLiteral("addedDays"), QString::number(*addedDays));
    return pairs.join(u'&');
}
