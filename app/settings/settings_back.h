#pragma once

#include <functional>

// The settings view's back-to-list routine while its two panes stand: it
// answers true when it moved the focus back to the category list. The
// shell asks it first when back is pressed away from Home.
std::function<bool()> &settingsBackHandler();
