#pragma once

#include <windows.h>

namespace orvelo::host {

// Makes the title bar dark or light as the system's app setting
// ("AppsUseLightTheme") says; leaves it as it is when that cannot be read.
void applyTitleBarTheme(HWND window);

} // namespace orvelo::host
