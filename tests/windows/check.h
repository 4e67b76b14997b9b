#pragma once

// A few checks for the test programs that run under wine (no test framework
// of Qt's there): each failed check prints what it expected and counts; the
// program's exit code is the number of failures, capped at 1.
#include <cstdio>
#include <string>

namespace check {

inline int failures = 0;

inline void fail(const std::string &where, const std::string &what)
{
    ++failures;
    std::printf("FAIL %s: %s\n", where.c_str(), what.c_str());
    std::fflush(stdout);
}

inline void equal(const std::string &where, const std::string &actual, const std::string &expected)
{
    if (actual != expected)
        fail(where, "got \"" + actual + "\", expected \"" + expected + "\"");
}

inline void equal(const std::string &where, long long actual, long long expected)
{
    if (actual != expected)
        fail(where, "got " + std::to_string(actual) + ", expected " + std::to_string(expected));
}

inline void truth(const std::string &where, bool condition, const std::string &what)
{
    if (!condition)
        fail(where, what);
}

inline int result()
{
    std::printf("%s (%d failed)\n", failures ? "FAILED" : "PASSED", failures);
    return failures ? 1 : 0;
}

} // namespace check
