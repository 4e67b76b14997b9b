#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvelo::host {

// At most this many UTF-16 code units of one argument are read.
inline constexpr std::size_t maxArgumentUnits = 32767;

// The length of a NUL-terminated UTF-16 text, read no further than
// maxArgumentUnits.
template <class Unit>
std::size_t boundedArgumentLength(const Unit *text)
{
    std::size_t length = 0;
    while (length < maxArgumentUnits && text[length] != 0)
        ++length;
    return length;
}

// One argument as UTF-8. `convert(text, length)` converts exactly `length`
// units with invalid characters as errors and gives nothing on failure. No
// text, an empty text, a failed conversion and an empty result all give
// the empty string.
template <class Unit, class Convert>
std::string utf8Argument(const Unit *text, Convert convert)
{
    if (!text)
        return {};
    const std::size_t length = boundedArgumentLength(text);
    if (length == 0)
        return {};
    const std::optional<std::string> converted = convert(text, length);
    return converted ? *converted : std::string();
}

// The arguments after the program name, each through `toUtf8`, in their
// order and count. A command line that could not be split (`argv` null)
// gives none.
template <class Unit, class ToUtf8>
std::vector<std::string> argumentsAfterProgramName(Unit *const *argv, int argc, ToUtf8 toUtf8)
{
    std::vector<std::string> arguments;
    if (!argv)
        return arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(toUtf8(argv[i]));
    return arguments;
}

} // namespace orvelo::host
