#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class Prefs;

// The device's player preferences over the preference store.
class PlayerSettings : public QObject
{
    Q_OBJECT

public:
    explicit PlayerSettings(Prefs *prefs, QObject *parent = nullptr);

    // Automatic client updates; on unless switched off.
    bool autoUpdate() const;
    // Video formats that failed on this device, and the codecs decoded in
    // software here.
    QSet<QString> badCodecs() const;
    QSet<QString> softwareCodecs() const;
    void rememberSoftwareCodec(const QString &codec);
    // The player opens full screen; on unless switched off.
    bool playerFullscreen() const;
    void setPlayerFullscreen(bool on);

Q_SIGNALS:
    void changed();

private:
    Prefs *m_prefs;
};
