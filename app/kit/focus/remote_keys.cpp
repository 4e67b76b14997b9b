/*
 * Decides which key codes count as OK, menu or back, for C++ and QML callers alike. The back tests
 * for a QKeyEvent and for a QML event both end in the three-argument overload, so the press and
 * repeat rule stands in one place.
 */
#include "kit/focus/remote_keys.h"

#include "core/nav/qml_singleton.h"

#include <QKeyEvent>

RemoteKeys &RemoteKeys::instance()
{
    static RemoteKeys keys;
    return keys;
}

RemoteKeys *RemoteKeys::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

bool RemoteKeys::isOkKey(int key)
{
    return key == Qt::Key_Select || key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool RemoteKeys::isMenuKey(int key)
{
    return key == Qt::Key_Menu;
}

bool RemoteKeys::isBackKey(int key, bool pressed, bool autoRepeat)
{
    return pressed && !autoRepeat && (key == Qt::Key_Back || key == Qt::Key_Escape);
}

bool RemoteKeys::isBackKey(const QKeyEvent &event)
{
    return isBackKey(event.key(), event.type() == QEvent::KeyPress, event.isAutoRepeat());
}

QList<int> RemoteKeys::okKeyList()
{
    // Repeats the set tested in isOkKey; the two must change together.
    return {Qt::Key_Select, Qt::Key_Return, Qt::Key_Enter};
}

QList<int> RemoteKeys::menuKeyList()
{
    return {Qt::Key_Menu};
}

bool RemoteKeys::isBackKey(const QVariant &event) const
{
    const QObject *object = event.value<QObject *>();
    if (object)
        return isBackKey(object->property("key").toInt(), true, object->property("isAutoRepeat").toBool());
    // Without an object the event is read as a map; a missing "key" gives 0, which is no back key.
    const QVariantMap map = event.toMap();
    return isBackKey(map.value(QStringLiteral("key")).toInt(), true,
                     map.value(QStringLiteral("isAutoRepeat")).toBool());
}
