#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <optional>
#include <utility>

// An enumeration's stored names, one entry per value in the order of the
// values, the first being the value a wrong name falls back to:
//     const EnumName<AudioMode> audioModeNames[] = {{AudioMode::Auto, "auto"}, ...};
template<typename Enum>
using EnumName = std::pair<Enum, const char *>;

template<typename Enum, std::size_t N>
QString nameIn(const EnumName<Enum> (&names)[N], Enum value)
{
    for (const auto &entry : names) {
        if (entry.first == value)
            return QLatin1String(entry.second);
    }
    return QLatin1String(names[0].second);
}

// None for a text that names no value.
template<typename Enum, std::size_t N>
std::optional<Enum> valueIn(const EnumName<Enum> (&names)[N], QStringView name)
{
    for (const auto &entry : names) {
        if (name == QLatin1String(entry.second))
            return entry.first;
    }
    return std::nullopt;
}
