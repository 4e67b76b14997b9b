/*
 * Holds one handler shared by all callers; it is empty until assigned, so test it before calling.
 */
#include "settings/settings_back.h"

std::function<bool()> &settingsBackHandler()
{
    static std::function<bool()> handler;
    return handler;
}
