#pragma once

#include <string>
#include <vector>

namespace orvelo::host {

// UTF-16 text as UTF-8; invalid UTF-16 (an unpaired surrogate), no text and
// an empty text give the empty string. At most 32,767 code units are read.
std::string toUtf8(const wchar_t *text);

// The arguments of `commandLine` after the program name, split by the
// system's rules and converted with toUtf8; none when it cannot be split.
std::vector<std::string> entryArgumentsOf(const wchar_t *commandLine);

// The entry-point arguments of this process.
std::vector<std::string> collectEntryArguments();

} // namespace orvelo::host
