#pragma once

#include "core/session/player_choices.h"
#include "core/session/video_decoding.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QJSEngine;
class QQmlEngine;

class Prefs;

// The device's player preferences. Every value lives in the preference
// store and is read from it on each access; nothing is kept here. Every
// setter writes the store and then emits changed() (also when the value
// stays the same), except the full-screen choice, which notifies nobody.
//
// QML sees the session's instance as the singleton `PlayerSettings`; its
// enumerations read there as numbers, so pages show them through their
// page states.
class PlayerSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Video::VideoDecoding videoDecoding READ videoDecoding WRITE setVideoDecoding NOTIFY changed)
    Q_PROPERTY(Player::AudioMode audioMode READ audioMode WRITE setAudioMode NOTIFY changed)
    Q_PROPERTY(Player::AudioOutput audioOutput READ audioOutput WRITE setAudioOutput NOTIFY changed)
    Q_PROPERTY(int audioDelayMs READ audioDelayMs WRITE setAudioDelayMs NOTIFY changed)
    Q_PROPERTY(bool nightMode READ nightMode WRITE setNightMode NOTIFY changed)
    Q_PROPERTY(Player::SubtitleSize subtitleSize READ subtitleSize WRITE setSubtitleSize NOTIFY changed)
    Q_PROPERTY(double subtitleScale READ subtitleScale NOTIFY changed)
    Q_PROPERTY(QColor subtitleColor READ subtitleColor WRITE setSubtitleColor NOTIFY changed)
    Q_PROPERTY(Player::SubtitlePosition subtitlePosition READ subtitlePosition WRITE setSubtitlePosition NOTIFY changed)
    Q_PROPERTY(bool subtitleBackground READ subtitleBackground WRITE setSubtitleBackground NOTIFY changed)
    Q_PROPERTY(bool autoUpdate READ autoUpdate WRITE setAutoUpdate NOTIFY changed)

public:
    // Also puts the stored decoding mode in force and, on a device with
    // hardware decoder tables, checks the bad formats against them once.
    explicit PlayerSettings(Prefs *prefs, QObject *parent = nullptr);
    // The session's instance, kept by C++.
    static PlayerSettings *create(QQmlEngine *, QJSEngine *);

    VideoDecoding videoDecoding() const;
    // Also puts the mode in force for video outputs made from now on.
    void setVideoDecoding(VideoDecoding decoding);

    // Video formats ("hevc@10", "vc1") that failed here; never plain "h264".
    QSet<QString> badCodecs() const;
    // Codecs the player decodes in software ("h264" only).
    QSet<QString> softwareCodecs() const;
    void rememberBadCodec(const QString &format);
    void rememberSoftwareCodec();
    // The formats that failed, once each: the bad ones in stored order,
    // then the software ones not among them.
    QStringList failedFormats() const;
    // Forgets both sets.
    void clearBadCodecs();

    AudioMode audioMode() const;
    void setAudioMode(AudioMode mode);
    AudioOutput audioOutput() const;
    void setAudioOutput(AudioOutput output);

    // The formats passed through, in order: the stored choice, else what
    // the device reports, else AC-3, E-AC-3 and DTS; over S/PDIF only AC-3
    // and DTS of them. A stored empty choice stays empty.
    QList<Bitstream> passthrough() const;
    // Adds a format at the end or removes it, keeping the rest in order.
    void setPassthrough(Bitstream format, bool on);
    // The formats the device reports passing through; none when it
    // reports nothing (always here).
    std::optional<QList<Bitstream>> detectedPassthrough() const;

    int audioDelayMs() const;
    // Clamped to -500 ... 500.
    void setAudioDelayMs(int milliseconds);
    bool nightMode() const;
    void setNightMode(bool on);

    SubtitleSize subtitleSize() const;
    void setSubtitleSize(SubtitleSize size);
    // How much the subtitle text is enlarged: 0.8, 1.0, 1.25 or 1.55.
    double subtitleScale() const;
    QColor subtitleColor() const;
    void setSubtitleColor(const QColor &color);
    SubtitlePosition subtitlePosition() const;
    void setSubtitlePosition(SubtitlePosition position);
    bool subtitleBackground() const;
    void setSubtitleBackground(bool on);

    // Whether the player opens full screen; changing it notifies nobody.
    bool playerFullscreen() const;
    void setPlayerFullscreen(bool on);

    // Automatic client updates; on unless switched off.
    bool autoUpdate() const;
    void setAutoUpdate(bool on);

Q_SIGNALS:
    void changed();

private:
    void recheckBadCodecs();
    QSet<QString> storedSet(const QString &key) const;
    void writeSorted(const QString &key, const QSet<QString> &values);
    std::optional<QList<Bitstream>> storedPassthrough() const;

    Prefs *m_prefs;
};
