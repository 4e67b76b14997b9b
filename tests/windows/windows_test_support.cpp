/*
 * Finds files beside the running program, writes text as hexadecimal for the record, and changes
 * the user's light or dark setting in the registry.
 */
#include "windows_test_support.h"

#include <windows.h>

#include <cstdlib>

std::wstring programFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring program(path);
    // Adding 1 keeps the separator. Without one, npos + 1 wraps to 0 and the result is empty.
    return program.substr(0, program.find_last_of(L"\\/") + 1);
}

std::string hexBytes(const std::string &text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, because a negative char from 0x80 up would index before the digits.
    for (const unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "-" : out;
}

void setLightApps(const std::string &value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                        nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    if (value == "none") {
        RegDeleteValueW(key, L"AppsUseLightTheme");
    } else {
        const DWORD number = std::strtoul(value.c_str(), nullptr, 10);
        RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number),
                       sizeof(number));
    }
    RegCloseKey(key);
}
