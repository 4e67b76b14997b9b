#pragma once

#include "settings/settings_page_state.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class ConnectionManager;
class PlayerSettings;

// What the device's settings pages share: their values are read afresh
// from the session, its player settings and its connection manager, and
// `changed` tells the view whenever one of those or the language notify.
class DevicePageState : public SettingsPageState
{
    Q_OBJECT

public:
    explicit DevicePageState(QObject *parent = nullptr);

    // The session's; null before start-up made a session.
    PlayerSettings *player() const;
    ConnectionManager *connection() const;

    // A text of the active language by its name.
    static QString text(const char *name);
    // One fact row of a page: {name (a text's name), value}.
    static QVariantMap fact(const char *name, const QString &value);
    // One option of a settings choice as the Choice row takes it.
    static QVariantMap option(const QVariant &value, const QString &label, const QString &hint = QString());

Q_SIGNALS:
    void changed();
};
