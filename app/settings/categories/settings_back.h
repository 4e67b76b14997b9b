#pragma once

#include <functional>

// The settings view's back-to-list routine while its two panes stand: it
// answers true when it moved the focus back to the category list. The
// shell asks it first when back is pressed away from Home.
std::function<bool()> &settingsBackHandler();

// Sets the routine on behalf of `owner` (the layout that stands now).
void setSettingsBackHandler(const void *owner, std::function<bool()> handler);
// Clears it, only while it is still `owner`'s: a newer layout that set its
// own keeps it.
void clearSettingsBackHandler(const void *owner);
