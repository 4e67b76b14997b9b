/*
 * Counts changes in one shared object and signals each increase.
 */
#include "core/watched.h"

Watched &Watched::instance()
{
    static Watched watched;
    return watched;
}

void Watched::clear()
{
    ++m_changes;
    Q_EMIT changed();
}
