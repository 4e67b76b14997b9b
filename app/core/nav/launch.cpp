/*
 * Turns an exception into readable text and passes it to one process-wide handler, or to standard
 * error while none is set.
 */
#include "core/nav/launch.h"

#include <cstdio>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

UnexpectedFailureHandler &handler()
{
    static UnexpectedFailureHandler current;
    return current;
}

QString demangled(const char *name)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free; a name it
    // cannot read is returned as it came.
    std::unique_ptr<char, void (*)(void *)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && text ? text.get() : name);
}

} // namespace

void setUnexpectedFailureHandler(UnexpectedFailureHandler next)
{
    // An empty function brings back the output to standard error.
    handler() = std::move(next);
}

QString describeFailure(std::exception_ptr failure)
{
    // Rethrowing a null pointer is undefined, so it is answered first.
    if (!failure)
        return QStringLiteral("no exception");
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return demangled(typeid(e).name()) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        // Reached by a thrown value outside std::exception: throw 5 is described as "int".
        const std::type_info *type = abi::__cxa_current_exception_type();
        return type ? demangled(type->name()) : QStringLiteral("unknown exception");
    }
}

void reportUnexpectedFailure(std::exception_ptr failure)
{
    const QString description = describeFailure(failure);
    if (handler()) {
        handler()(description);
        return;
    }
    std::fprintf(stderr, "Orvelo: unexpected failure of background work: %s\n", description.toLocal8Bit().constData());
    std::fflush(stderr);
}
