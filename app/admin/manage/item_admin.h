#pragma once

#include "core/records/item_detail.h"

#include <QCoroTask>

class PageState;

// The "Manage" menu of an item, on the item's page `page`: refresh its
// metadata (not for music videos and videos), fix its match (films and
// shows) and its collections (films, shows and music videos with a
// library). Runs the chosen tool on the session's server and completes
// with true when something may have changed (the page loads the item
// again): after a refresh that the server took, a match, or the
// collections dialog whatever happened in it. False when nothing was
// chosen, the page went or the refresh failed.
QCoro::Task<bool> showItemAdmin(PageState *page, ItemDetail detail);
