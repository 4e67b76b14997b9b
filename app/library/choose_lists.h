#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

class QObject;

// Lets the user choose which watch lists hold an item (`listIds` are the
// lists that hold it now); completes when the chooser has closed.
QCoro::Task<void> chooseLists(const QObject *context, QStringList listIds, QString itemId);
