/*
 * Gives QML the one function-local static instance and writes times as local hours and minutes,
 * with empty text for an invalid time.
 */
#include "livetv/live_look.h"

#include "core/nav/qml_singleton.h"

LiveLook &LiveLook::instance()
{
    static LiveLook look;
    return look;
}

LiveLook *LiveLook::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

QString LiveLook::clock(const QDateTime &time)
{
    if (!time.isValid())
        return QString();
    return time.toLocalTime().toString(QStringLiteral("HH:mm"));
}
