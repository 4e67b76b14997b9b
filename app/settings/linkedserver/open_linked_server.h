#pragma once

#include "core/records/linked_server.h"

#include <QCoroTask>
#include <QVariant>

class QObject;

// Pushes the page of a linked server as a page of its own (with its own
// way back), from `context`; completes when that page is closed.
QCoro::Task<QVariant> openLinkedServer(const QObject *context, LinkedServer server);
