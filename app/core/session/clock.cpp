/*
 * Hands out the process-wide clock through a pointer that install() redirects without taking
 * ownership.
 */
#include "core/session/clock.h"

namespace {
Clock systemClock;
Clock *current = &systemClock;
} // namespace

Clock &Clock::instance()
{
    return *current;
}

void Clock::install(Clock *clock)
{
    current = clock ? clock : &systemClock;
}
