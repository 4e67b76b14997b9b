#pragma once

#include "core/nav/page_state.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What every settings and account page can do from QML: store a profile
// preference on the account, approve another device's quick-connect code
// and change the password. A page's own state derives from it.
class SettingsPageState : public PageState
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SettingsPageState(QObject *parent = nullptr);

    // savePreference with a value from QML (a boolean, number, text, list
    // or null).
    Q_INVOKABLE void savePreference(const QString &key, const QVariant &value);
    Q_INVOKABLE void approveCode();
    Q_INVOKABLE void changePassword();

    // The session's current profile as {id, name, avatar}; empty while
    // nobody is signed in.
    static QVariantMap currentProfile(const Session *session);
};
