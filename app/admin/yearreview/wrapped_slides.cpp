/*
 * Turns one year's statistics into the ordered slides of the review. wrapped::slides() reads the
 * JSON through a JsonReader, limits the figures with held() and takes its texts from the language
 * object passed in, so another language means building the slides again. Data that is missing
 * leaves out its line or slide, while the intro, the watched figures, the time of day and the
 * persona stand in every review not marked empty. WrappedSlide::toVariant() then makes plain maps
 * of the slides for QML.
 */
#include "admin/yearreview/wrapped_slides.h"

#include "core/records/json_reader.h"
#include "l10n/l.h"

#include <QLocale>
#include <QTextBoundaryFinder>
#include <QVariantList>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A list of objects; empty when absent.
QList<QJsonObject> objects(const JsonReader &r, const QString &key)
{
    // The records are kept as raw objects; the callers read the fields they need from each.
    return r.records<QJsonObject>(key, [](const QJsonObject &o) { return o; });
}

// A number of a present object that the line needs; none when it is
// missing or not a number (the line is left out).
std::optional<double> lineNumber(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // Unlike figure(), a missing number is not read as 0, since a line such as "0 episodes" would
    // be a false statement.
    if (!value.isDouble())
        return std::nullopt;
    return wrapped::held(value.toDouble());
}

// A figure read with 0 for a missing key, held to the figures' range.
double figure(const JsonReader &r, const QString &key)
{
    return wrapped::held(r.number(key, 0));
}

QString hoursLabel(const L &l, double hours)
{
    return l.wrappedHoursShort(wrapped::hoursText(hours));
}

QString countLine(const L &l, qint64 count, const QString &one, const QString &other)
{
    const QString many = l.text(other);
    // There is no text key of its own for zero: the text for many, with 0 filled in, is passed in
    // that place.
    return l.countText(count, many.arg(0), l.text(one), many);
}

// Bars for the first five pairs, scaled to the largest of all of them.
QList<WrappedSlide::Bar> bars(const L &l, const QList<QJsonObject> &entries, const QString &labelKey)
{
    QList<QPair<QString, double>> pairs;
    for (const QJsonObject &entry : entries) {
        const JsonReader r(entry, u"bar"_s);
        pairs.append({r.text(labelKey, QString()), figure(r, u"hours"_s)});
    }
    double largest = 0;
    // All entries are measured, not just the five shown. If the sixth has 16 hours and the first
    // 8, the first bar is half full.
    for (const auto &pair : std::as_const(pairs))
        largest = std::max(largest, pair.second);
    QList<WrappedSlide::Bar> result;
    // When all hours are 0 the fraction is set to 0, which avoids dividing by zero.
    for (const auto &[label, hours] : pairs.mid(0, 5))
        result.append({label, largest > 0 ? hours / largest : 0, hoursLabel(l, hours)});
    return result;
}

QList<WrappedSlide::Poster> posters(const L &l, const QList<QJsonObject> &entries)
{
    QList<WrappedSlide::Poster> result;
    for (const QJsonObject &entry : entries.mid(0, 5)) {
        const JsonReader r(entry, u"top title"_s);
        // The rank comes from the number of posters already in the list: the third entry finds two
        // there and its title starts with "3. ".
        result.append({r.text(u"poster"_s, QString(), JsonReader::Length::Whole),
                       QString::number(result.size() + 1) + u". "_s + r.text(u"title"_s, QString()),
                       hoursLabel(l, figure(r, u"hours"_s))});
    }
    return result;
}

// The word of a value in one of the tables below, else the table's last
// word.
using Words = QList<QPair<QString, QString>>;
QString word(const L &l, const Words &words, const QString &value)
{
    // The last row is the fallback, so a table must not be empty and new rows belong before the
    // last. "evening" has no row among the favourite times and gets its word this way.
    for (const auto &[name, text] : words) {
        if (value == name)
            return l.text(text);
    }
    return l.text(words.last().second);
}

const Words favouriteTimes = {
    {u"morning"_s, u"wrappedMorning"_s},
    {u"afternoon"_s, u"wrappedAfternoon"_s},
    {u"night"_s, u"wrappedNight"_s},
    {QString(), u"wrappedEvening"_s},
};

const Words personas = {
    {u"listener"_s, u"wrappedListener"_s}, {u"musicLover"_s, u"wrappedMusicLover"_s},
    {u"nightOwl"_s, u"wrappedNightOwl"_s}, {u"binger"_s, u"wrappedBinger"_s},
    {u"filmBuff"_s, u"wrappedFilmBuff"_s}, {QString(), u"wrappedAllRounder"_s},
};

// The lines that are there, one below the other; none when there is none.
std::optional<QString> joined(const QStringList &lines)
{
    // No value, rather than an empty text, marks a slide without a line below its main text.
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(u'\n');
}

// The slide of the busiest month, when the months are all there.
std::optional<WrappedSlide> monthsSlide(const L &l, const JsonReader &r)
{
    const QJsonArray months = r.list(u"monthHours"_s).value_or(QJsonArray());
    const qint64 busiest = JsonReader::truncate(r.number(u"busiestMonth"_s, 0));
    // A missing busiestMonth was read as 0 and drops out here. The check for twelve months also
    // guards the fixed indices and the maximum below.
    if (months.size() != 12 || busiest < 1 || busiest > 12)
        return std::nullopt;
    QList<double> hours;
    for (const QJsonValue &month : months) {
        // One month that is not a number drops this slide only; the rest of the review still
        // stands.
        if (!month.isDouble())
            return std::nullopt;
        hours.append(wrapped::held(month.toDouble()));
    }
    const double largest = *std::max_element(hours.cbegin(), hours.cend());
    WrappedSlide slide;
    slide.kicker = l.text(u"wrappedBusiestMonth"_s);
    slide.big = wrapped::monthName(l, int(busiest));
    slide.visual = WrappedSlide::Visual::Months;
    for (int month = 1; month <= 12; ++month) {
        // Months count from 1 and the list from 0. Each value is a share of the largest month: 10
        // hours against a largest of 40 gives 0.25.
        slide.months.append(largest > 0 ? hours.at(month - 1) / largest : 0);
        slide.monthLabels.append(wrapped::monthLabel(l, month));
    }
    // An index into `months`, so March, month 3, is 2.
    slide.highlighted = int(busiest) - 1;
    return slide;
}

} // namespace

namespace wrapped {

double held(double value)
{
    // NaN compares false with everything, so clamp() would hand it back unchanged.
    if (std::isnan(value))
        return 0;
    // Negative values become 0 and those above the limit become maxFigure.
    return std::clamp(value, 0.0, maxFigure);
}

QString hoursText(double value)
{
    const double hours = held(value);
    // One decimal below ten, whole hours from there on: 9.5 stays "9.5" and 12.4 becomes "12".
    if (hours >= 10)
        return QString::number(std::round(hours), 'f', 0);
    return QString::number(hours, 'f', 1);
}

QString figureText(double value)
{
    // Two decimals at most: a tiny fraction is no row of zeros.
    const double figure = std::round(held(value) * 100) / 100;
    // 3.001 was rounded to 3 and is written "3"; 2.456 was rounded to 2.46 and keeps its decimals.
    if (figure == std::trunc(figure))
        return QString::number(qint64(figure));
    return QString::number(figure, 'f', QLocale::FloatingPointShortest);
}

QString monthName(const L &l, int month)
{
    // The standalone form is the one for a month named by itself; some languages use another form
    // inside a date.
    return QLocale(l.localeName()).standaloneMonthName(month, QLocale::LongFormat);
}

QString monthLabel(const L &l, int month)
{
    const QString name = monthName(l, month);
    // Cuts after three graphemes, not three code units, so that a letter is not parted from its
    // combining marks. "September" gives "Sep".
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    int end = 0;
    for (int count = 0; count < 3; ++count) {
        const qsizetype next = finder.toNextBoundary();
        // The name has ended before the third grapheme: a shorter name is kept whole.
        if (next < 0)
            break;
        end = int(next);
    }
    return name.left(end);
}

QList<WrappedSlide> slides(const L &l, int year, const QJsonObject &stats)
{
    const JsonReader r(stats, u"year review"_s);
    // A year marked empty gets a single slide, and the other fields are not read.
    if (r.boolean(u"empty"_s) == true) {
        WrappedSlide empty;
        empty.kicker = QString::number(year);
        empty.big = l.text(u"wrappedNothing"_s);
        return {empty};
    }
    const auto n = [&r](const QString &key) { return figure(r, key); };
    QList<WrappedSlide> list;

    WrappedSlide intro;
    intro.kicker = l.text(u"wrappedIntro"_s).arg(QString::number(year));
    intro.big = l.text(u"wrappedHours"_s).arg(hoursText(n(u"hours"_s)));
    // Part days are cut off, not rounded: 2.7 days count as 2.
    intro.sub = countLine(l, JsonReader::truncate(n(u"days"_s)), u"wrappedDaysOne"_s, u"wrappedDaysOther"_s);
    list.append(intro);

    // Read once because it decides two things: the fourth figure of the next slide and whether the
    // artists get a slide.
    const double musicMinutes = n(u"musicMinutes"_s);
    WrappedSlide watched;
    watched.kicker = l.text(u"wrappedWatched"_s);
    watched.visual = WrappedSlide::Visual::Figures;
    watched.figures = {{figureText(n(u"movies"_s)), l.text(u"wrappedMovies"_s)},
                       {figureText(n(u"episodes"_s)), l.text(u"wrappedEpisodes"_s)},
                       {figureText(n(u"shows"_s)), l.text(u"wrappedShows"_s)}};
    if (musicMinutes > 0)
        watched.figures.append({figureText(musicMinutes), l.text(u"wrappedMusicMinutes"_s)});
    list.append(watched);

    // The order of the pairs is the order of the slides, films before shows. An empty list adds no
    // slide.
    for (const auto &[key, kicker] : {std::pair{u"topMovies"_s, u"wrappedTopMovies"_s},
                                      std::pair{u"topShows"_s, u"wrappedTopShows"_s}}) {
        const QList<QJsonObject> top = objects(r, key);
        if (top.isEmpty())
            continue;
        WrappedSlide slide;
        slide.kicker = l.text(kicker);
        slide.visual = WrappedSlide::Visual::Posters;
        slide.posters = posters(l, top);
        list.append(slide);
    }

    if (const QList<QJsonObject> genres = objects(r, u"topGenres"_s); !genres.isEmpty()) {
        WrappedSlide slide;
        slide.kicker = l.text(u"wrappedGenres"_s);
        slide.visual = WrappedSlide::Visual::Bars;
        slide.bars = bars(l, genres, u"name"_s);
        list.append(slide);
    }

    // Any doubt about the months gives no value here, and the review goes on without them.
    if (std::optional<WrappedSlide> months = monthsSlide(l, r))
        list.append(*months);

    // This slide is added in any case: without a favourite time it shows the fallback word, and
    // without the facts below it has no `sub`.
    WrappedSlide time;
    time.kicker = l.text(u"wrappedWatchMost"_s);
    time.big = word(l, favouriteTimes, r.text(u"favouriteTime"_s, QString()));
    QStringList timeLines;
    if (const auto binge = r.objectAt(u"binge"_s)) {
        // Each line depends on its own number, so a binge without episodes still leaves room for
        // the longest day.
        if (const auto episodes = lineNumber(*binge, u"episodes"_s)) {
            const QString show = JsonReader(*binge, u"binge"_s).text(u"show"_s, QString());
            // Both values go into one arg() call. With two calls in a row, a show title containing
            // "%1" could be taken for a place to fill.
            timeLines.append(
                l.text(u"wrappedBinge"_s).arg(QString::number(JsonReader::truncate(*episodes)), show));
        }
    }
    if (const auto longest = r.objectAt(u"longestDay"_s)) {
        if (const auto hours = lineNumber(*longest, u"hours"_s))
            timeLines.append(l.text(u"wrappedLongestDay"_s).arg(hoursText(*hours)));
    }
    time.sub = joined(timeLines);
    list.append(time);

    // Artists need music minutes as well; a list of artists alone adds no slide.
    if (const QList<QJsonObject> artists = objects(r, u"topArtists"_s); musicMinutes > 0 && !artists.isEmpty()) {
        WrappedSlide slide;
        slide.kicker = l.text(u"wrappedArtists"_s);
        slide.visual = WrappedSlide::Visual::Bars;
        slide.bars = bars(l, artists, u"title"_s);
        list.append(slide);
    }

    // Podcasts and books appear only inside this slide, so without listening hours neither is
    // shown.
    if (const double listenHours = n(u"listenHours"_s); listenHours > 0) {
        WrappedSlide slide;
        // The figures are doubles: the fraction is cut off first, then the result is held to the
        // range of an int.
        slide.kicker = l.wrappedListenKicker(JsonReader::clampToInt(JsonReader::truncate(n(u"books"_s))),
                                             JsonReader::clampToInt(JsonReader::truncate(n(u"podcastEpisodes"_s))));
        slide.big = l.text(u"wrappedListenHours"_s).arg(hoursText(listenHours));
        QStringList lines;
        if (const QList<QJsonObject> podcasts = objects(r, u"topPodcasts"_s); !podcasts.isEmpty()) {
            // Only the first podcast is named, which relies on the order of the server's list.
            const JsonReader first(podcasts.first(), u"top podcast"_s);
            const QString count = countLine(l, JsonReader::truncate(figure(first, u"plays"_s)),
                                            u"wrappedPodcastOne"_s, u"wrappedPodcastOther"_s);
            // One arg() call again, as the podcast's title is free text.
            lines.append(l.text(u"wrappedPodcast"_s).arg(first.text(u"title"_s, QString()), count));
        }
        if (const double finished = n(u"booksFinished"_s); finished > 0) {
            lines.append(
                countLine(l, JsonReader::truncate(finished), u"wrappedBooksOne"_s, u"wrappedBooksOther"_s));
        }
        slide.sub = joined(lines);
        // Without books the slide keeps its texts and `visual` is left unset.
        if (const QList<QJsonObject> books = objects(r, u"topBooks"_s); !books.isEmpty()) {
            slide.visual = WrappedSlide::Visual::Bars;
            slide.bars = bars(l, books, u"title"_s);
        }
        list.append(slide);
    }

    WrappedSlide you;
    you.kicker = l.text(u"wrappedYouWere"_s);
    you.big = word(l, personas, r.text(u"persona"_s, QString()));
    if (const auto household = r.objectAt(u"household"_s)) {
        const auto rank = lineNumber(*household, u"rank"_s);
        const auto of = lineNumber(*household, u"of"_s);
        // The household line needs both numbers, such as rank 2 of 4; with one missing it is left
        // out.
        if (rank && of) {
            you.sub = l.text(u"wrappedHousehold"_s)
                          .arg(QString::number(JsonReader::truncate(*rank)),
                               QString::number(JsonReader::truncate(*of)));
        }
    }
    list.append(you);
    return list;
}

} // namespace wrapped

QVariantMap WrappedSlide::toVariant() const
{
    // Indexed by the value of `visual`, so the names must stand in the order of the enumerators of
    // WrappedSlide::Visual. A new enumerator needs its name at the same place.
    static const char *const visuals[] = {"", "figures", "posters", "bars", "months"};
    QVariantList figureList;
    for (const Figure &f : figures)
        figureList.append(QVariantMap{{u"figure"_s, f.figure}, {u"label"_s, f.label}});
    QVariantList posterList;
    for (const Poster &p : posters)
        posterList.append(QVariantMap{{u"poster"_s, p.poster}, {u"title"_s, p.title}, {u"hours"_s, p.hours}});
    QVariantList barList;
    for (const Bar &b : bars)
        barList.append(QVariantMap{{u"label"_s, b.label}, {u"fraction"_s, b.fraction}, {u"hours"_s, b.hours}});
    QVariantList monthList;
    for (double m : months)
        monthList.append(m);
    // Each map has all the keys, whatever the slide shows. An absent `big` or `sub` becomes an
    // empty text, so QML cannot tell the two apart.
    return QVariantMap{
        {u"kicker"_s, kicker},
        {u"big"_s, big.value_or(QString())},
        {u"sub"_s, sub.value_or(QString())},
        {u"visual"_s, QString::fromLatin1(visuals[int(visual)])},
        {u"figures"_s, figureList},
        {u"posters"_s, posterList},
        {u"bars"_s, barList},
        {u"months"_s, monthList},
        {u"monthLabels"_s, monthLabels},
        {u"highlighted"_s, highlighted},
    };
}
