/*
 * Splits the process command line with CommandLineToArgvW and converts each argument after the
 * program name to UTF-8 through the shared templates.
 */
#include "command_line.h"

#include "entry_arguments.h"

#include <windows.h>

#include <shellapi.h>

namespace orvelo::host {

std::string toUtf8(const wchar_t *text)
{
    return utf8Argument(text, [](const wchar_t *units, std::size_t length) -> std::optional<std::string> {
        const int count = static_cast<int>(length);
        // The first call only measures: with an explicit length no terminator is counted, so one
        // unit U+00E9 gives size 2.
        const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units, count, nullptr, 0, nullptr, nullptr);
        if (size <= 0)
            return std::nullopt;
        std::string utf8(static_cast<std::size_t>(size), '\0');
        if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units, count, utf8.data(), size, nullptr, nullptr) == 0)
            return std::nullopt;
        return utf8;
    });
}

std::vector<std::string> entryArgumentsOf(const wchar_t *commandLine)
{
    int count = 0;
    wchar_t **argv = CommandLineToArgvW(commandLine, &count);
    // The strings are copied out before LocalFree releases the block that argv points into.
    std::vector<std::string> arguments = argumentsAfterProgramName(argv, count, toUtf8);
    if (argv)
        LocalFree(argv);
    return arguments;
}

std::vector<std::string> collectEntryArguments()
{
    return entryArgumentsOf(GetCommandLineW());
}

} // namespace orvelo::host
