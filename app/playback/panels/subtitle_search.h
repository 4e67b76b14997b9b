#pragma once

#include "core/nav/page_state.h"
#include "core/records/request_records.h"
#include "playback/engine/playback_records.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class PlaybackApi;

// The model of the online subtitle search ("subtitleSearch" requests of
// the DialogService): one language at a time, chosen by chips; the first
// search runs at once. Picking a result downloads it onto the server and
// answers the dialog with the new subtitle (toVariant); only one download
// runs at a time. Only the newest search applies its answer (the page
// state's guard); a failure, refused or malformed alike, ends the search
// or the download and shows its message.
class SubtitleSearchState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the player")
    // Chips of {label, selected}.
    Q_PROPERTY(QVariantList languageChips READ languageChips NOTIFY changed)
    // A search runs (no results and no error yet).
    Q_PROPERTY(bool searching READ busy NOTIFY busyChanged)
    // The last search found nothing.
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    // Rows of {title, detail, verified, busy}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // A download runs: every row is inert.
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)

public:
    static constexpr auto kind = "subtitleSearch";

    SubtitleSearchState(std::shared_ptr<PlaybackApi> api, QString fileId, QStringList preferredLanguages,
                        QString uiLanguage, QObject *parent = nullptr);

    QStringList languages() const { return m_languages; }
    QString language() const { return m_language; }
    QVariantList languageChips() const;
    bool searching() const { return busy(); }
    bool empty() const { return m_hits && m_hits->isEmpty(); }
    QString errorMessage() const;
    QVariantList rows() const;
    bool downloading() const { return m_busy.has_value(); }

    // Searches the chosen language (again).
    Q_INVOKABLE void search();
    Q_INVOKABLE void chooseLanguage(int index);
    // Downloads a result; nothing while a download runs.
    Q_INVOKABLE void pick(int index);
    Q_INVOKABLE void cancel() { Q_EMIT finished(QVariant()); }

    static QVariant toVariant(const SubtitleInfo &subtitle);
    static std::optional<SubtitleInfo> subtitleFrom(const QVariant &answer);

Q_SIGNALS:
    void changed();
    // The dialog's answer (DialogService).
    void finished(const QVariant &result);

private:
    static QCoro::Task<QList<SubtitleHit>> runSearch(std::shared_ptr<PlaybackApi> api, QString fileId,
                                                     QString language);
    QCoro::Task<void> runDownload(Guard page, std::shared_ptr<PlaybackApi> api, QString fileId,
                                  SubtitleHit hit);

    std::shared_ptr<PlaybackApi> m_api;
    QString m_fileId;
    QString m_uiLanguage;
    QStringList m_languages;
    QString m_language;
    std::optional<QList<SubtitleHit>> m_hits;
    std::optional<int> m_busy;
};
