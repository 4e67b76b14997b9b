#pragma once

// Adds the fonts bundled under :/assets/fonts to the application's font
// database. Returns how many files loaded.
int loadBundledFonts();
