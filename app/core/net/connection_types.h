#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "core/records/server_info.h"

// The connection manager's enumerations. Each is stored and sent by its
// lower-camel name ("auto", "homeDirect", "networkChanged") through exactly
// one pair of functions: <enum>Name and <enum>FromName.
namespace Connection {
Q_NAMESPACE

// The user's choice, stored under "connection.mode".
enum class ConnectionMode {
    Auto,     // home directly when at home, else the outside address
    External, // always the outside address
    Internal, // always try the home address first
};
Q_ENUM_NS(ConnectionMode)

// Which way the client reaches the server now.
enum class ConnectionRoute {
    HomeDirect, // the base URL is a home address
    HomeProxy,  // the server sees the client at home, but through the proxy
    Away,
};
Q_ENUM_NS(ConnectionRoute)

// Why the last address was chosen.
enum class ConnectionReason {
    Start,
    Resumed,
    NetworkChanged,
    Failed,
    Hint,
    Manual,
    Settings,
};
Q_ENUM_NS(ConnectionReason)

QString connectionModeName(ConnectionMode mode);
// None for a name that is no mode; callers treat none as Auto.
std::optional<ConnectionMode> connectionModeFromName(QStringView name);

QString connectionRouteName(ConnectionRoute route);
std::optional<ConnectionRoute> connectionRouteFromName(QStringView name);

QString connectionReasonName(ConnectionReason reason);
std::optional<ConnectionReason> connectionReasonFromName(QStringView name);

} // namespace Connection

using Connection::ConnectionMode;
using Connection::ConnectionReason;
using Connection::ConnectionRoute;
using Connection::connectionModeFromName;
using Connection::connectionModeName;
using Connection::connectionReasonFromName;
using Connection::connectionReasonName;
using Connection::connectionRouteFromName;
using Connection::connectionRouteName;

// The address a pick settled on and what the server said there.
struct ConnectionPick
{
    ServerInfo info;
    QString url;
};
