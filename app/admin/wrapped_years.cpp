/*
 * Reads which years have a review, and which one is featured, from the server's answer. One bad
 * element fails the whole answer instead of being skipped.
 */
#include "admin/wrapped_years.h"

#include "core/net/api.h"
#include "core/records/json_reader.h"

std::optional<int> WrappedYears::shownYear() const
{
    // A featured year counts only when it is also listed: 2024 with the years 2023 and 2022 gives
    // none.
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
        // JSON numbers are doubles: 2023.0 becomes the int 2023.
        result.years.append(JsonReader::clampToInt(JsonReader::truncate(year.toDouble())));
    }
    if (const auto featured = r.integer(QStringLiteral("featured")))
        result.featured = JsonReader::clampToInt(*featured);
    co_return result;
}
