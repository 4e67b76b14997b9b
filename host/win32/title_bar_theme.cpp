#include "title_bar_theme.h"

#include <dwmapi.h>

namespace orvelo::host {

namespace {
// DWMWA_USE_IMMERSIVE_DARK_MODE, which older SDK headers do not name.
constexpr DWORD immersiveDarkModeAttribute = 20;
} // namespace

void applyTitleBarTheme(HWND window)
{
    DWORD lightApps = 0;
    DWORD size = sizeof(lightApps);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightApps, &size) != ERROR_SUCCESS)
        return;
    const BOOL dark = lightApps == 0;
    // Systems without the attribute refuse it; the title bar then keeps its look.
    DwmSetWindowAttribute(window, immersiveDarkModeAttribute, &dark, sizeof(dark));
}

} // namespace orvelo::host
