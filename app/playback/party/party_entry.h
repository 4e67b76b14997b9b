#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The way into a watch party from outside the player, for QML (the side
// menu and the profile menu): PartyEntry.joinWithCode(item).
class PartyEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static PartyEntry &instance();
    static PartyEntry *create(QQmlEngine *, QJSEngine *);

    // Asks for a code and opens the player on the party's item in the
    // scope of `context` (joinPartyWithCode).
    Q_INVOKABLE void joinWithCode(QObject *context);

private:
    PartyEntry() = default;
};
