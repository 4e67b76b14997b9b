/*
 * Formats a date by a pattern from the active language's texts, with the month and day names of
 * that same language's locale.
 */
#include "library/photos/photo_dates.h"

#include "l10n/l.h"

#include <QLocale>

namespace {

QString formatted(const QDate &date, const QString &pattern)
{
    const L &texts = L::of();
    return QLocale(texts.localeName()).toString(date, texts.text(pattern));
}

} // namespace

QString mediumDate(const QDate &date)
{
    return formatted(date, QStringLiteral("dateMediumPattern"));
}

QString fullDate(const QDate &date)
{
    return formatted(date, QStringLiteral("dateFullPattern"));
}
