#pragma once

#include "core/net/connection_types.h"

#include <QString>

class L;

// The short text of a route: "Home · direct", "Home · through the proxy",
// "Away".
QString connectionLabel(const L &l, Connection::ConnectionRoute route);

// Why a route was chosen: "at start", "checked by you", ...
QString reasonLabel(const L &l, Connection::ConnectionReason reason);
