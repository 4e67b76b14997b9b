/*
 * Loads the list of years from the server and reduces it to usable ones. Once the answer has
 * passed the object check, loadWrappedYears sends each listed number and the featured one through
 * calendarYear. The two are stored independently, so shownYear is where the featured year is
 * matched against the list.
 */
#include "admin/yearreview/wrapped_years.h"

#include "core/net/api.h"
#include "core/records/json_reader.h"

std::optional<int> WrappedYears::calendarYear(double value)
{
    // Truncating comes before the range test, so 9999.5 is kept as 9999 while 0.5 becomes 0 and
    // gives none.
    const qint64 year = JsonReader::truncate(value);
    if (year < firstYear || year > lastYear)
        return std::nullopt;
    return int(year);
}

std::optional<int> WrappedYears::shownYear() const
{
    if (featured && years.contains(*featured))
        return featured;
    return std::nullopt;
}

QCoro::Task<WrappedYears> loadWrappedYears(std::shared_ptr<Api> api)
{
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/wrapped"));
    if (!answer || !answer->isObject())
        throw MalformedAnswer(QStringLiteral("the year review is not an object"));
    const JsonReader r(answer->toObject(), QStringLiteral("year review"));
    WrappedYears result;
    for (const QJsonValue &year : r.list(QStringLiteral("years")).value_or(QJsonArray())) {
        if (!year.isDouble())
            r.fail(QStringLiteral("years"), QStringLiteral("an element is not a number"));
        // A year no calendar has is left out.
        if (const std::optional<int> held = WrappedYears::calendarYear(year.toDouble()))
            result.years.append(*held);
    }
    if (const auto featured = r.number(QStringLiteral("featured")))
        result.featured = WrappedYears::calendarYear(*featured);
    co_return result;
}
