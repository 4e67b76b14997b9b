#pragma once

#include <QList>
#include <optional>

// One page of a long list, and how many entries the whole list holds when
// the answer told a count that can be believed (see Paging).
template<typename Record>
struct ResultPage
{
    QList<Record> items;
    std::optional<qint64> total;
};
