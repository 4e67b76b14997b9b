#pragma once

#include "playback/engine/playback_records.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class PlayerSettings;

// One row of the player's side panels as their views read it: {label,
// selected, autofocus}.
QVariantMap panelRow(const QString &label, bool selected, bool autofocus = false);

// What the settings panel closes with.
struct SettingsAction
{
    enum class Kind { BadPicture, UseQuality, ToggleNerds, UseVersion, ShowTracks };
    Kind kind = Kind::ShowTracks;
    // UseQuality: automatic, else a fixed maximum height (none: "Original").
    bool automatic = false;
    std::optional<int> maxHeight;
    // UseVersion: the file to play.
    QString fileId;

    static SettingsAction of(Kind kind)
    {
        SettingsAction action;
        action.kind = kind;
        return action;
    }
    QVariant toVariant() const;
    // None for no answer (closed, or the current choice picked again).
    static std::optional<SettingsAction> from(const QVariant &answer);
};

// What the player gives the settings panel when it opens it.
struct SettingsPanelInputs
{
    PlaybackInfo info;
    PlayableFile file;
    QString method; // the stream's
    QPointer<PlayerSettings> settings;
    double speed = 1;
    bool speedShown = true;  // no watch party plays along
    bool statsShown = false;
    bool autoQuality = true;
    std::optional<int> maxHeight;
    // The transcoded stream's height while an automatic cap holds.
    std::optional<int> autoHeight;
    // The player's speed setter: the panel changes the speed while open.
    std::function<void(double)> onSpeed;
};

// The model of the player's settings panel ("playerPanel" requests of the
// DialogService): the file's versions, the quality, the speed chips, the
// audio delay and the info and problem rows. Every choice but the speed and
// the delay answers the panel with a SettingsAction; picking what is already
// chosen answers with none. The delay shown always follows the stored
// preference.
class SettingsPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the player")
    Q_PROPERTY(bool settingsActive READ settingsActive CONSTANT)
    // Rows of {label, selected, autofocus}.
    Q_PROPERTY(QVariantList versions READ versions CONSTANT)
    Q_PROPERTY(QVariantList qualities READ qualities CONSTANT)
    Q_PROPERTY(QVariantList speeds READ speeds NOTIFY changed)
    Q_PROPERTY(bool speedShown READ speedShown CONSTANT)
    Q_PROPERTY(QString delayText READ delayText NOTIFY changed)
    Q_PROPERTY(QString methodText READ methodText CONSTANT)
    Q_PROPERTY(bool statsShown READ statsShown CONSTANT)
    Q_PROPERTY(bool badPictureShown READ badPictureShown CONSTANT)

public:
    static constexpr auto kind = "playerPanel";
    static const QList<double> &speedChoices();

    explicit SettingsPanelState(SettingsPanelInputs inputs, QObject *parent = nullptr);

    bool settingsActive() const { return true; }
    QVariantList versions() const;
    QVariantList qualities() const;
    QVariantList speeds() const;
    bool speedShown() const { return m_in.speedShown; }
    QString delayText() const;
    QString methodText() const;
    bool statsShown() const { return m_in.statsShown; }
    bool badPictureShown() const { return m_in.method != QLatin1String("Transcode"); }
    double speed() const { return m_speed; }

    // The quality rows' values: none for "Original"; the first row is Auto.
    QList<std::optional<int>> qualityHeights() const;
    static QString speedLabel(double speed);
    static QString delayLabel(int milliseconds);

    Q_INVOKABLE void pickVersion(int index);
    Q_INVOKABLE void pickQuality(int index);
    Q_INVOKABLE void pickSpeed(int index);
    Q_INVOKABLE void delayDown() { stepDelay(-10); }
    Q_INVOKABLE void delayUp() { stepDelay(10); }
    Q_INVOKABLE void toggleNerds() { answer(SettingsAction::of(SettingsAction::Kind::ToggleNerds)); }
    Q_INVOKABLE void badPicture() { answer(SettingsAction::of(SettingsAction::Kind::BadPicture)); }
    // The "Subtitles & audio" tab.
    Q_INVOKABLE void switchTab() { answer(SettingsAction::of(SettingsAction::Kind::ShowTracks)); }
    Q_INVOKABLE void close() { Q_EMIT finished(QVariant()); }

Q_SIGNALS:
    void changed();
    // The panel's answer (DialogService).
    void finished(const QVariant &result);

private:
    void answer(const SettingsAction &action) { Q_EMIT finished(action.toVariant()); }
    void stepDelay(int step);

    SettingsPanelInputs m_in;
    double m_speed;
};
