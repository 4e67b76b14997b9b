#pragma once

#include "playback/engine/playback_records.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// What the track sheet closes with: a pair of tracks, or the wish to switch
// to the settings panel or to search subtitles online.
struct TrackChoice
{
    enum class Kind { Tracks, Settings, Search };
    Kind kind = Kind::Tracks;
    std::optional<int> audio;
    // Tracks: the subtitle key; empty means Off.
    QString subtitle;

    QVariant toVariant() const;
    // None when the sheet was closed.
    static std::optional<TrackChoice> from(const QVariant &answer);
};

// The model of the player's track sheet ("playerPanel" requests of the
// DialogService): the chosen file's audio tracks, "Off" and its subtitles,
// and "Search online" when the server offers it. Every choice answers the
// sheet at once.
class TrackSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the player")
    Q_PROPERTY(bool settingsActive READ settingsActive CONSTANT)
    // Rows of {label, selected, autofocus}.
    Q_PROPERTY(QVariantList audioRows READ audioRows CONSTANT)
    Q_PROPERTY(QVariantList subtitleRows READ subtitleRows CONSTANT)
    Q_PROPERTY(bool offSelected READ offSelected CONSTANT)
    Q_PROPERTY(bool searchShown READ searchShown CONSTANT)

public:
    TrackSheetState(PlaybackInfo info, PlayableFile file, std::optional<int> audio,
                    std::optional<QString> subtitle, QString uiLanguage, QObject *parent = nullptr);

    bool settingsActive() const { return false; }
    QVariantList audioRows() const;
    QVariantList subtitleRows() const;
    bool offSelected() const { return m_subtitle.isEmpty(); }
    bool searchShown() const { return m_info.subtitleSearch; }

    // "English · Commentary · AC3 5.1"; "—" for a track that tells nothing.
    static QString audioName(const AudioTrackInfo &track, const QString &uiLanguage);
    // "Dutch · Signs · forced · SDH".
    static QString subName(const SubtitleInfo &subtitle, const QString &uiLanguage);

    Q_INVOKABLE void pickAudio(int index);
    Q_INVOKABLE void pickOff();
    Q_INVOKABLE void pickSubtitle(int index);
    // The "Settings" tab.
    Q_INVOKABLE void switchTab();
    Q_INVOKABLE void searchOnline();
    Q_INVOKABLE void close() { Q_EMIT finished(QVariant()); }

Q_SIGNALS:
    // The sheet's answer (DialogService).
    void finished(const QVariant &result);

private:
    void done();

    PlaybackInfo m_info;
    PlayableFile m_file;
    QString m_uiLanguage;
    std::optional<int> m_audio;
    QString m_subtitle; // empty: Off
};
