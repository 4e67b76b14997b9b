#pragma once

// Fills the page registry with every page of the application, by name.
// registerOrveloQml calls it; calling it again changes nothing.
void registerAppPages();
