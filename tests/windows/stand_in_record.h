#pragma once

// One line of what a stand-in saw, appended to the file that the variable
// ORVELO_STAND_IN_LOG names (nothing when it is unset). Each line is written
// whole, so the engine and the plug-ins can share the file.
void standInRecord(const char *format, ...) __attribute__((format(printf, 1, 2)));
