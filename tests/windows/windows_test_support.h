#pragma once

// What the Windows test programs and the stand-in engine share.
#include <string>

// The folder of the running program, with a trailing backslash.
std::wstring programFolder();

// The bytes of `text` in lower-case hexadecimal; "-" for none.
std::string hexBytes(const std::string &text);

// Sets the current user's "AppsUseLightTheme" to `value` ("0", "1"), or
// removes it ("none").
void setLightApps(const std::string &value);
