/*
 * Formats a point in time as one short line of day, month name, year and 24-hour time. The two
 * shortDate functions do the layout, ShortDate::month supplies the name from fixed tables, and
 * ShortDate::of lets QML pass either a date-time or a text, which it parses through date() first.
 */
#include "kit/short_date.h"

#include "core/nav/qml_singleton.h"
#include "core/records/json_reader.h"
#include "l10n/l.h"

#include <array>

QString shortDate(const QDateTime &time, const QString &language)
{
    // Convert before reading any field: 31 Dec 23:30 UTC is 1 Jan 00:30 at UTC+1, so day, month
    // and year can all change.
    const QDateTime local = time.toLocalTime();
    return QStringLiteral("%1 %2 %3 \u00B7 %4")
        .arg(local.date().day())
        .arg(ShortDate::month(local.date().month(), language))
        .arg(local.date().year(), 4, 10, QLatin1Char('0'))
        .arg(local.time().toString(QStringLiteral("HH:mm")));
}

QString shortDate(const QDateTime &time)
{
    return shortDate(time, L::of().localeName());
}

ShortDate &ShortDate::instance()
{
    static ShortDate dates;
    return dates;
}

ShortDate *ShortDate::create(QQmlEngine *, QJSEngine *)
{
    // The object is a static, so the QML engine must not delete it.
    return cppOwnedSingleton(&instance());
}

QString ShortDate::month(int month, const QString &language)
{
    static const std::array<const char *, 12> english = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const std::array<const char *, 12> dutch = {"jan", "feb", "mrt", "apr", "mei", "jun",
                                                       "jul", "aug", "sep", "okt", "nov", "dec"};
    // Also catches the month 0 of an invalid date, which would otherwise index before the table.
    if (month < 1 || month > 12)
        return QString();
    const auto &names = language == QLatin1String("nl") ? dutch : english;
    return QString::fromLatin1(names.at(size_t(month - 1)));
}

std::optional<QDateTime> ShortDate::date(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return JsonReader::parseDateTime(value.toString());
}

QString ShortDate::of(const QVariant &time) const
{
    if (time.userType() == QMetaType::QDateTime) {
        const QDateTime value = time.toDateTime();
        return value.isValid() ? shortDate(value) : QString();
    }
    if (time.userType() == QMetaType::QString) {
        if (const auto parsed = date(QJsonValue(time.toString())))
            return shortDate(*parsed);
    }
    return QString();
}
