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

bool isMalformed(std::exception_ptr failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const MalformedAnswer &) {
        return true;
    } catch (...) {
        return false;
    }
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
