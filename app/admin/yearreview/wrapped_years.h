#pragma once

#include <QCoroTask>
#include <QList>
#include <memory>
#include <optional>

class Api;

// The years for which the server has a year review for the user, and the
// one it puts forward.
struct WrappedYears
{
    QList<int> years;
    std::optional<int> featured;

    // The years a review can be of; a year of the answer outside them is
    // none (a year with a sign, or a count of digits, no one means).
    static constexpr int firstYear = 1;
    static constexpr int lastYear = 9999;
    // A year of the answer (truncated), or none when it is outside them.
    static std::optional<int> calendarYear(double value);

    // The featured year when it is among the years, else none.
    std::optional<int> shownYear() const;
};

// GET /api/wrapped through `api`. Fails with ApiException when the request
// fails and with MalformedAnswer when the answer is not an object with a
// list of numbers.
QCoro::Task<WrappedYears> loadWrappedYears(std::shared_ptr<Api> api);
