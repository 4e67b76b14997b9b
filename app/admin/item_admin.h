#pragma once

#include "core/records/item_detail.h"

#include <QCoroTask>

class QObject;

// The administration menu of an item (refresh, fix the match, collections):
// true when something changed, so the item's page loads it again.
QCoro::Task<bool> showItemAdmin(const QObject *context, ItemDetail detail);
