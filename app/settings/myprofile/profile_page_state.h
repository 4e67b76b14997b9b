#pragma once

#include "settings/settings_page_state.h"

#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The state of the profile's own settings pages (languages, playback,
// notifications): the preferences the server keeps with the account, read
// with their defaults from the session's account and read again whenever
// the session notifies. A control shows these values only: a change goes
// to the server (savePreference) and comes back with the new account.
class ProfilePageState : public SettingsPageState
{
    Q_OBJECT
    QML_ELEMENT
    // Every preference of these pages by its key, with its default where
    // the account has no value.
    Q_PROPERTY(QVariantMap values READ values NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool isMain READ isMain NOTIFY changed)
    // The current profile: {name, avatar}.
    Q_PROPERTY(QVariantMap profile READ profile NOTIFY changed)

public:
    explicit ProfilePageState(QObject *parent = nullptr);

    QVariantMap values() const;
    bool signedIn() const;
    bool isMain() const;
    QVariantMap profile() const;

    // The language options {value, label}: "original" first when
    // `original`, "none" first when `none`, then the offered languages.
    Q_INVOKABLE QVariantList languageOptions(bool original, bool none) const;
    // The subtitle modes {value, label}, in their order.
    Q_INVOKABLE QVariantList subtitleModes() const;

Q_SIGNALS:
    void changed();
};
