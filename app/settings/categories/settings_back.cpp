/*
 * Keeps a single back routine and the address of whoever set it, so that clearing can tell whether
 * the routine still belongs to the caller.
 */
#include "settings/categories/settings_back.h"

namespace {
const void *&handlerOwner()
{
    // Serves only for comparing addresses; nothing is read through it.
    static const void *owner = nullptr;
    return owner;
}
} // namespace

std::function<bool()> &settingsBackHandler()
{
    static std::function<bool()> handler;
    return handler;
}

void setSettingsBackHandler(const void *owner, std::function<bool()> handler)
{
    handlerOwner() = owner;
    settingsBackHandler() = std::move(handler);
}

void clearSettingsBackHandler(const void *owner)
{
    if (handlerOwner() != owner)
        return;
    handlerOwner() = nullptr;
    settingsBackHandler() = nullptr;
}
