#pragma once

#include <QUrl>

// Whether two addresses share scheme, host and port (a missing port is the
// scheme's default). Only an address of the server's own origin may carry
// its authorization header: the server client, the image provider and the
// player all decide with this one check. An invalid address, or one
// without a host, has no origin and matches nothing.
bool sameOrigin(const QUrl &a, const QUrl &b);
