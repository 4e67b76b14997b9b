#pragma once

#include "settings/device/device_page_state.h"

#include <QtQml/qqmlregistration.h>

// The sound page and its audio delay row: output, audio format, the
// formats passed through to a receiver, the delay and night mode, each
// written at once through the player settings.
class SoundState : public DevicePageState
{
    Q_OBJECT
    QML_ELEMENT
    // The stored names ("hdmi", "passthrough") and their options {value,
    // label, hint}.
    Q_PROPERTY(QString output READ output NOTIFY changed)
    Q_PROPERTY(QVariantList outputs READ outputs NOTIFY changed)
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QVariantList modes READ modes NOTIFY changed)
    // Pass-through is the audio format: the format switches show.
    Q_PROPERTY(bool passthrough READ passthrough NOTIFY changed)
    // One per format, in order: {format, label, on, enabled}. Over S/PDIF
    // only AC3 and DTS can be chosen; the others show off.
    Q_PROPERTY(QVariantList formats READ formats NOTIFY changed)
    Q_PROPERTY(bool spdif READ spdif NOTIFY changed)
    // The delay in milliseconds, its text ("+40 ms", "0 ms", "-120 ms")
    // and which of its buttons can act.
    Q_PROPERTY(int delay READ delay NOTIFY changed)
    Q_PROPERTY(QString delayText READ delayText NOTIFY changed)
    Q_PROPERTY(bool canLower READ canLower NOTIFY changed)
    Q_PROPERTY(bool canRaise READ canRaise NOTIFY changed)
    Q_PROPERTY(bool canReset READ canReset NOTIFY changed)
    // Night mode as stored; it cannot change while sound passes through.
    Q_PROPERTY(bool nightMode READ nightMode NOTIFY changed)
    Q_PROPERTY(bool nightModeEnabled READ nightModeEnabled NOTIFY changed)

public:
    static constexpr int maxDelay = 500;
    static constexpr int delayStep = 10;

    explicit SoundState(QObject *parent = nullptr);

    QString output() const;
    QVariantList outputs() const;
    QString mode() const;
    QVariantList modes() const;
    bool passthrough() const;
    QVariantList formats() const;
    bool spdif() const;
    int delay() const;
    QString delayText() const;
    bool canLower() const { return delay() > -maxDelay; }
    bool canRaise() const { return delay() < maxDelay; }
    bool canReset() const { return delay() != 0; }
    bool nightMode() const;
    bool nightModeEnabled() const { return !passthrough(); }

    // Names that are no value of their choice change nothing.
    Q_INVOKABLE void setOutput(const QString &name);
    Q_INVOKABLE void setMode(const QString &name);
    Q_INVOKABLE void setFormat(const QString &name, bool on);
    Q_INVOKABLE void lower();
    Q_INVOKABLE void raise();
    Q_INVOKABLE void reset();
    // A slider position: rounded to whole milliseconds.
    Q_INVOKABLE void slide(double milliseconds);
    Q_INVOKABLE void setNightMode(bool on);

    // "+40 ms" above 0, else the number and " ms".
    static QString delayLabel(int milliseconds);
};
