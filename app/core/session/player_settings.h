#pragma once

#include <QObject>

class Prefs;

// The device's player preferences over the preference store.
class PlayerSettings : public QObject
{
    Q_OBJECT

public:
    explicit PlayerSettings(Prefs *prefs, QObject *parent = nullptr);

    // Automatic client updates; on unless switched off.
    bool autoUpdate() const;

Q_SIGNALS:
    void changed();

private:
    Prefs *m_prefs;
};
