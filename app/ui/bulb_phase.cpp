/*
 * One shared object tells QML which bulbs are lit.
 */
#include "ui/bulb_phase.h"

#include <QJSEngine>
#include <cmath>

BulbPhase &BulbPhase::instance()
{
    static BulbPhase phase;
    return phase;
}

BulbPhase *BulbPhase::create(QQmlEngine *, QJSEngine *)
{
    // Keeps the engine from deleting a static.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

bool BulbPhase::isLit(double t, int count, int index)
{
    // For t 0.5 and count 10, indexes 4 to 6 pass.
    return std::abs(t * count - index) < 1.5;
}
