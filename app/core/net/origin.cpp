/*
 * Compares two URLs by scheme, host and effective port, leaving path, query and user info out of
 * the decision.
 */
#include "core/net/origin.h"

namespace {

int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
}

} // namespace

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // An empty host in b needs no test here: it fails the host comparison against a's non-empty
    // one.
    if (!a.isValid() || !b.isValid() || a.host().isEmpty())
        return false;
    const QString scheme = a.scheme().toLower();
    // With https, no port and an explicit 443 both give 443 and match. Two portless addresses of
    // another shared scheme both give -1.
    return scheme == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(defaultPort(scheme)) == b.port(defaultPort(scheme));
}
