/*
 * Turns the fields of a media card into the short texts and the watched mark that library tiles
 * and rows show. The methods that take a QVariant unwrap the card and pass it to the static ones,
 * which work on plain values and can be called from C++ as well. A missing value ends as a dash or
 * as an empty string, depending on the text. The choice of mark is made in one place, so the mark
 * and its text agree. Column headers and weights are looked up through LibraryLayout by column
 * name.
 */
#include "library/library_formats.h"

#include "core/nav/qml_singleton.h"
#include "core/nav/watched.h"
#include "kit/media/tiles.h"
#include "kit/short_date.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/library_layout.h"

#include <QStringList>
#include <array>
#include <cmath>

namespace {
const QString dash = QStringLiteral("\u2013");

// A value that holds no card becomes a default-constructed one, so the QML methods need no failure
// branch of their own and show what an empty card shows.
MediaCard cardOf(const QVariant &value)
{
    return Tiles::cardOf(value).value_or(MediaCard());
}
} // namespace

LibraryFormats &LibraryFormats::instance()
{
    static LibraryFormats formats;
    return formats;
}

LibraryFormats *LibraryFormats::create(QQmlEngine *, QJSEngine *)
{
    // QML gets the same function-local static that C++ callers reach, so the engine must not
    // delete it.
    return cppOwnedSingleton(&instance());
}

QString LibraryFormats::runtime(std::optional<int> minutes)
{
    if (!minutes || *minutes <= 0)
        return dash;
    if (*minutes < 60)
        return QStringLiteral("%1m").arg(*minutes);
    // The minutes are padded to two digits: 125 gives 125 / 60 = 2 and 125 % 60 = 5, so "2h 05m",
    // and 60 gives "1h 00m".
    return QStringLiteral("%1h %2m").arg(*minutes / 60).arg(*minutes % 60, 2, 10, QLatin1Char('0'));
}

QString LibraryFormats::facts(const MediaCard &card)
{
    QStringList parts;
    if (card.year)
        parts.append(QString::number(*card.year));
    if (card.runtimeMinutes)
        parts.append(runtime(card.runtimeMinutes));
    if (card.contentRating && !card.contentRating->isEmpty())
        parts.append(*card.contentRating);
    if (!card.genres.isEmpty())
        parts.append(card.genres.mid(0, 3).join(QStringLiteral(", ")));
    // A part can still be empty, for example when the only genre is an empty string. Left in, it
    // would put a separator next to nothing.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString LibraryFormats::date(const std::optional<QDateTime> &time, const QString &language)
{
    if (!time || !time->isValid())
        return dash;
    // The day is taken after the change to local time, because the two can differ: 23:30 UTC on 7
    // March is already 8 March one hour east.
    const QDate day = time->toLocalTime().date();
    return QStringLiteral("%1 %2 %3")
        .arg(day.day())
        .arg(ShortDate::month(day.month(), language))
        .arg(day.year());
}

QString LibraryFormats::resolutionBadge(const QString &resolution)
{
    return resolution == QLatin1String("sd") ? QStringLiteral("SD") : resolution.toUpper();
}

QString LibraryFormats::rangeBadge(const QString &range)
{
    // Any code but "dv" reads as HDR, so a card without a range must be sorted out before the
    // call, as rangeOf does.
    return range == QLatin1String("dv") ? QStringLiteral("DV") : QStringLiteral("HDR");
}

QString LibraryFormats::rating(const std::optional<double> &rating)
{
    if (!rating)
        return dash;
    // One decimal is always written, rounded: 7.36 becomes "7.4" and 7 becomes "7.0".
    return QStringLiteral("\u2605 ") + QString::number(*rating, 'f', 1);
}

LibraryFormats::Mark LibraryFormats::mark(const MediaCard &card)
{
    const Watched &watched = Watched::instance();
    // The order of the tests decides when several hold: a watched card shows the check even with a
    // count, and a card with 3 unwatched titles shows the count even when it has progress.
    if (watched.watched(card))
        return Mark::Check;
    if (card.unwatched && *card.unwatched >= 1)
        return Mark::Count;
    if (watched.progress(card) > 0)
        return Mark::Progress;
    return Mark::None;
}

QString LibraryFormats::markText(const MediaCard &card)
{
    switch (mark(card)) {
    case Mark::Count:
        // mark() answers Count only when the card has an unwatched number of 1 or more, so the
        // optional holds a value here.
        return QString::number(*card.unwatched);
    // Progress is a fraction of 1: 0.125 becomes 12.5, then 13 after adding a half and cutting
    // off, so "13%".
    case Mark::Progress:
        // Halves round up.
        return QString::number(qint64(std::floor(Watched::instance().progress(card) * 100 + 0.5)))
               + QLatin1Char('%');
    default:
        return QString();
    }
}

QString LibraryFormats::runtimeOf(const QVariant &minutes) const
{
    // An invalid or null variant counts as no running time. A value that toInt() cannot convert
    // becomes 0 and ends as the same dash.
    if (!minutes.isValid() || minutes.isNull())
        return runtime(std::nullopt);
    return runtime(minutes.toInt());
}

QString LibraryFormats::factsOf(const QVariant &card) const
{
    return facts(cardOf(card));
}

QString LibraryFormats::dateOf(const QVariant &card) const
{
    // The language is read on each call, so a binding that runs again after a change of language
    // gets the new month name.
    return date(cardOf(card).addedAtUtc, LTexts::instance().language());
}

QString LibraryFormats::ratingOf(const QVariant &card) const
{
    return rating(cardOf(card).rating);
}

QString LibraryFormats::resolutionOf(const QVariant &card) const
{
    const auto resolution = cardOf(card).resolution;
    // Without a resolution the text is empty rather than a dash, unlike the date and the rating.
    return resolution ? resolutionBadge(*resolution) : QString();
}

QString LibraryFormats::rangeOf(const QVariant &card) const
{
    const auto range = cardOf(card).dynamicRange;
    return range ? rangeBadge(*range) : QString();
}

QString LibraryFormats::markOf(const QVariant &card) const
{
    switch (mark(cardOf(card))) {
    case Mark::Check:
        return QStringLiteral("check");
    case Mark::Count:
        return QStringLiteral("count");
    case Mark::Progress:
        return QStringLiteral("progress");
    case Mark::None:
        break;
    }
    return QString();
}

QString LibraryFormats::markTextOf(const QVariant &card) const
{
    return markText(cardOf(card));
}

bool LibraryFormats::sortsUp(const QString &sort, bool reversed) const
{
    return LibraryLayout::sortsUp(sort, reversed);
}

int LibraryFormats::columnWeight(const QString &column) const
{
    // An unknown column name weighs 0 and so asks for no share of the width.
    const auto c = LibraryLayout::columnFromName(column);
    return c ? LibraryLayout::weight(*c) : 0;
}

QString LibraryFormats::columnLabel(const QString &column) const
{
    const auto c = LibraryLayout::columnFromName(column);
    // An unknown name serves as its own header text.
    if (!c)
        return column;
    const L &l = L::of();
    switch (*c) {
    case LibColumn::Title:
        return l.text(QStringLiteral("columnTitle"));
    case LibColumn::Year:
        return l.text(QStringLiteral("columnYear"));
    case LibColumn::Runtime:
        return l.text(QStringLiteral("columnRuntime"));
    case LibColumn::Resolution:
        return l.text(QStringLiteral("columnResolution"));
    case LibColumn::Rating:
        return l.text(QStringLiteral("columnRating"));
    case LibColumn::Added:
        return l.text(QStringLiteral("columnAdded"));
    case LibColumn::Watched:
        return l.text(QStringLiteral("columnWatched"));
    }
    return column;
}
