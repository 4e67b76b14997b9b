/*
 * Keeps one short QML pause as a child of the engine, finds it again by its object name and
 * restarts it on each call.
 */
#include "core/nav/animation_settle.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>

void settleAnimations(QQmlEngine *engine)
{
    if (!engine)
        return;
    // One pause per engine, made once, parented to it.
    auto *pause = engine->findChild<QObject *>(QStringLiteral("navigatorSettle"), Qt::FindDirectChildrenOnly);
    if (!pause) {
        QQmlComponent component(engine);
        component.setData("import QtQuick\nPauseAnimation { duration: 1 }", QUrl());
        pause = component.create();
        if (!pause)
            return;
        pause->setObjectName(QStringLiteral("navigatorSettle"));
        pause->setParent(engine);
        // Deletion is left to the engine as parent; the JavaScript garbage collector must not take
        // it earlier.
        QQmlEngine::setObjectOwnership(pause, QQmlEngine::CppOwnership);
    }
    QMetaObject::invokeMethod(pause, "restart");
}
