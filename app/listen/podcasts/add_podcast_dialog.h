#pragma once

#include "core/nav/page_state.h"
#include "core/records/listen_records.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Shows the add dialog for the podcast library `libraryId`: the new
// podcast's id once one was added (the dialog closed itself), none when
// the user closed it.
QCoro::Task<std::optional<QString>> addPodcast(QString libraryId);

// The model of that dialog ("addPodcast" requests of the DialogService):
// a search of the podcast directory through the server and a subscription
// by a found or typed feed address. Only the newest search's answer
// applies; one subscription runs at a time, and only an address that
// passes feedAddress() is sent.
class AddPodcastState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by addPodcast")
    // One map per hit: title, feedUrl, byline (author and genre), image (an
    // address to load without headers, or empty), adding.
    Q_PROPERTY(QVariantList results READ results NOTIFY changed)
    // "Nothing found." stands: the last answer was empty and no search runs.
    Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    // A subscription runs.
    Q_PROPERTY(bool subscribing READ subscribing NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    static constexpr auto kind = "addPodcast";

    explicit AddPodcastState(QString libraryId, QObject *parent = nullptr);

    QVariantList results() const;
    const std::optional<QList<PodcastSearchResult>> &found() const { return m_results; }
    bool nothingFound() const { return m_results && m_results->isEmpty() && !m_searching; }
    bool searching() const { return m_searching; }
    bool subscribing() const { return m_adding.has_value(); }
    QString errorText() const { return m_error; }

    // Searches the directory for the trimmed text; nothing for a blank one.
    Q_INVOKABLE void search(const QString &text);
    // Follows the feed at `address` (trimmed); nothing for a blank one or
    // while another subscription runs.
    Q_INVOKABLE void subscribe(const QString &address);
    Q_INVOKABLE void close() { Q_EMIT finished(QVariant()); }

    QCoro::Task<void> searching(QString text);
    QCoro::Task<void> subscribing(QString address);

Q_SIGNALS:
    void changed();
    // The dialog's answer (DialogService): the new podcast's id, or none.
    void finished(const QVariant &result);

private:
    void setError(const QString &text);

    QString m_libraryId;
    std::optional<QList<PodcastSearchResult>> m_results;
    bool m_searching = false;
    // The address being added, as typed.
    std::optional<QString> m_adding;
    QString m_error;
    // Stands while the dialog does; its part "search" counts the searches.
    PageState m_stands;
};
