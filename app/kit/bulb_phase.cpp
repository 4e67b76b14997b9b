/*
 * Works out from the phase alone which busy dots are lit.
 */
#include "kit/bulb_phase.h"

#include "core/nav/qml_singleton.h"

#include <cmath>

BulbPhase &BulbPhase::instance()
{
    static BulbPhase phase;
    return phase;
}

BulbPhase *BulbPhase::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

bool BulbPhase::isLit(double t, int count, int index)
{
    // With 8 dots at t = 0.5, dots 3, 4 and 5 are lit.
    return std::abs(t * count - index) < 1.5;
}
