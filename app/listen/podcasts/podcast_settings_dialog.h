#pragma once

#include "core/nav/page_state.h"
#include "core/records/listen_records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Shows the settings of the podcast `podcastId`'s feed: true once they were
// saved, none when cancelled.
QCoro::Task<std::optional<bool>> editPodcastSettings(QString podcastId, PodcastFeed feed);

// The settings of a podcast's feed ("podcastSettings" requests of the
// DialogService): automatic download and how many episodes the server
// keeps. Its answer is true after a save; a refused save keeps it open.
class PodcastSettingsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the podcast page")
    Q_PROPERTY(QString feedUrl READ feedUrl CONSTANT)
    // "Last checked <date>", or empty when the feed was never checked.
    Q_PROPERTY(QString lastChecked READ lastChecked CONSTANT)
    Q_PROPERTY(bool autoDownload READ autoDownload WRITE setAutoDownload NOTIFY changed)
    // The kept count's choices: maps of value and text.
    Q_PROPERTY(QVariantList keepChoices READ keepChoiceList CONSTANT)
    Q_PROPERTY(int keepIndex READ keepIndex WRITE setKeepIndex NOTIFY changed)
    Q_PROPERTY(QString keepText READ keepText NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)

public:
    static constexpr auto kind = "podcastSettings";

    PodcastSettingsState(QString podcastId, PodcastFeed feed, QObject *parent = nullptr);

    QString feedUrl() const { return m_feed.feedUrl; }
    QString lastChecked() const;
    bool autoDownload() const { return m_auto; }
    void setAutoDownload(bool on);
    qint64 keep() const { return m_keep; }
    QList<qint64> keepValues() const { return m_choices; }
    int keepIndex() const { return int(m_choices.indexOf(m_keep)); }
    void setKeepIndex(int index);
    QString keepText() const;
    bool saving() const { return m_saving; }

    Q_INVOKABLE void chooseKeep();
    Q_INVOKABLE void save();
    QCoro::Task<void> saved();
    Q_INVOKABLE void cancel() { Q_EMIT finished(QVariant()); }

Q_SIGNALS:
    void changed();
    void finished(const QVariant &result);

private:
    QVariantList keepChoiceList() const;
    QCoro::Task<void> pickKeep();

    QString m_podcastId;
    PodcastFeed m_feed;
    QList<qint64> m_choices;
    bool m_auto;
    qint64 m_keep;
    bool m_saving = false;
    PageState m_stands;
};
