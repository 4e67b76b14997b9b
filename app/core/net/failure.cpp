/*
 * Sorts a stored exception by rethrowing it and letting typed catch clauses pick the answer, since
 * an exception_ptr has no portable way to show its type. Each path that rethrows tests for null
 * first, because rethrowing a null pointer is undefined behaviour.
 */
#include "core/net/failure.h"

#include "core/net/api_exception.h"

QString failureCode(std::exception_ptr failure)
{
    if (!failure)
        return QStringLiteral("unknown");
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return e.error();
    } catch (const MalformedAnswer &) {
        return QStringLiteral("invalid_response");
    } catch (const TransferFailed &) {
        return QStringLiteral("network");
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

namespace {

// Whether the failure is of type E.
template<typename E>
bool holds(std::exception_ptr failure)
{
    if (!failure)
        return false;
    try {
        // The handler below also matches classes derived from E. The catch-all after it keeps the
        // rethrown exception from leaving a function that only answers yes or no.
        std::rethrow_exception(failure);
    } catch (const E &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

bool isMalformed(std::exception_ptr failure)
{
    return holds<MalformedAnswer>(failure);
}

bool isRefusal(std::exception_ptr failure)
{
    return holds<ApiException>(failure);
}

int failureStatus(std::exception_ptr failure)
{
    if (!failure)
        return 0;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return e.status();
    } catch (...) {
        return 0;
    }
}
