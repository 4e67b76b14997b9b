#pragma once

#include <QCoroTask>
#include <QVariant>

class QObject;

// Pushes the year review of `year` as a page of its own, in the scope of
// `context`; completes when that page is closed.
QCoro::Task<QVariant> openWrapped(const QObject *context, int year);
