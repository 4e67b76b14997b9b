/*
 * Formats one line into a fixed buffer, cutting it at 1,023 characters, and opens and closes the
 * log on each call to append it.
 */
#include "stand_in_record.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void standInRecord(const char *format, ...)
{
    const char *path = std::getenv("ORVELO_STAND_IN_LOG");
    if (!path || !*path)
        return;
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    if (FILE *file = std::fopen(path, "ab")) {
        std::fprintf(file, "%s\n", line);
        std::fclose(file);
    }
}
