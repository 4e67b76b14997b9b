/*
 * Translates connection modes, routes and reasons to fixed names and back. Each enum has one
 * constexpr table that serves both directions; nameOf() and valueOf() search it from the front,
 * and the public functions only choose the table. A value without an entry gives an empty string,
 * an unknown name gives none.
 */
#include "core/net/connection_types.h"

#include <array>
#include <utility>

namespace Connection {

namespace {

// N must equal the number of entries: spare places would hold an empty name, which valueOf() would
// then find for empty text.
template<typename Enum, std::size_t N>
using NameTable = std::array<std::pair<Enum, QStringView>, N>;

// ConnectionManager::setMode() stores these names, so after renaming one, a stored choice reads as
// Auto.
constexpr NameTable<ConnectionMode, 3> modeNames{{
    {ConnectionMode::Auto, u"auto"},
    {ConnectionMode::External, u"external"},
    {ConnectionMode::Internal, u"internal"},
}};

constexpr NameTable<ConnectionRoute, 3> routeNames{{
    {ConnectionRoute::HomeDirect, u"homeDirect"},
    {ConnectionRoute::HomeProxy, u"homeProxy"},
    {ConnectionRoute::Away, u"away"},
}};

constexpr NameTable<ConnectionReason, 7> reasonNames{{
    {ConnectionReason::Start, u"start"},
    {ConnectionReason::Resumed, u"resumed"},
    {ConnectionReason::NetworkChanged, u"networkChanged"},
    {ConnectionReason::Failed, u"failed"},
    {ConnectionReason::Hint, u"hint"},
    {ConnectionReason::Manual, u"manual"},
    {ConnectionReason::Settings, u"settings"},
}};

template<typename Enum, std::size_t N>
QString nameOf(const NameTable<Enum, N> &table, Enum value)
{
    for (const auto &[v, name] : table) {
        if (v == value)
            return name.toString();
    }
    return QString();
}

template<typename Enum, std::size_t N>
std::optional<Enum> valueOf(const NameTable<Enum, N> &table, QStringView name)
{
    for (const auto &[v, n] : table) {
        // The comparison is exact, case included: "Auto" is not found.
        if (n == name)
            return v;
    }
    return std::nullopt;
}

} // namespace

QString connectionModeName(ConnectionMode mode)
{
    return nameOf(modeNames, mode);
}

std::optional<ConnectionMode> connectionModeFromName(QStringView name)
{
    return valueOf(modeNames, name);
}

QString connectionRouteName(ConnectionRoute route)
{
    return nameOf(routeNames, route);
}

std::optional<ConnectionRoute> connectionRouteFromName(QStringView name)
{
    return valueOf(routeNames, name);
}

QString connectionReasonName(ConnectionReason reason)
{
    return nameOf(reasonNames, reason);
}

std::optional<ConnectionReason> connectionReasonFromName(QStringView name)
{
    return valueOf(reasonNames, name);
}

} // namespace Connection
