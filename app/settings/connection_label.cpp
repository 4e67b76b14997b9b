/*
 * Maps a connection route to its short text in the given language; a route without its own return
 * falls through to the away text.
 */
#include "settings/connection_label.h"

#include "l10n/l.h"

QString connectionLabel(const L &l, Connection::ConnectionRoute route)
{
    switch (route) {
    case Connection::ConnectionRoute::HomeDirect:
        return l.text(QStringLiteral("setRouteHomeDirect"));
    case Connection::ConnectionRoute::HomeProxy:
        return l.text(QStringLiteral("setRouteHomeProxy"));
    case Connection::ConnectionRoute::Away:
        break;
    }
    return l.text(QStringLiteral("setRouteAway"));
}
