#pragma once

#include <QList>

// One page of a long list, and how many entries the whole list holds.
template<typename Record>
struct ResultPage
{
    QList<Record> items;
    qint64 total = 0;
};
