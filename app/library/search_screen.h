#pragma once

#include "core/nav/page_state.h"
#include "core/net/api.h"
#include "core/records/linked_server.h"
#include "core/records/media_card.h"
#include "core/records/music_records.h"
#include "core/records/request_records.h"

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>

class PageScope;

// The search page's state. While the user types it searches the session's
// server for media, music and (with the requests switch) titles that can
// be requested, and every linked server of that server for media. A search
// runs 350 ms after the last change of the text, or at once when the text
// is submitted; only the answers of the newest search reach the page.
//
// Every request goes to the session's own server, whatever scope the page
// stands in; the linked servers' media are shown in scopes of their own, so
// a card picked there opens on that server.
class SearchScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // Whether titles that can be requested are searched too.
    Q_PROPERTY(bool requests READ requests WRITE setRequests NOTIFY requestsChanged)
    // The field's text as typed.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The text with the blanks around it removed.
    Q_PROPERTY(QString query READ query NOTIFY textChanged)
    // The media groups that have cards, in their order: maps of key,
    // title and cards (mediaCard values).
    Q_PROPERTY(QVariantList mediaGroups READ mediaGroups NOTIFY resultsChanged)
    Q_PROPERTY(QVariantList artists READ artists NOTIFY resultsChanged)
    Q_PROPERTY(QVariantList albums READ albums NOTIFY resultsChanged)
    Q_PROPERTY(QVariantList tracks READ tracks NOTIFY resultsChanged)
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY resultsChanged)
    // One map per linked server with hits: name, groups (as mediaGroups)
    // and scope (the PageScope its cards open in).
    Q_PROPERTY(QVariantList linked READ linkedResults NOTIFY resultsChanged)
    // Nothing of any kind was found for a text long enough to search.
    Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY nothingFoundChanged)

public:
    // The media groups: their key in the answers, in the order shown.
    static const QStringList groupKeys;
    using Groups = QList<QPair<QString, QList<MediaCard>>>;

    struct LinkedResult
    {
        std::shared_ptr<Api> api;
        Groups results;
        LinkedServer server;
        PageScope *scope = nullptr;
    };

    // How long the text rests before it is searched.
    static constexpr std::chrono::milliseconds searchDelay{350};
    // How many request candidates show at most.
    static constexpr int maxCandidates = 20;

    explicit SearchScreenState(QObject *parent = nullptr);

    bool requests() const { return m_requests; }
    void setRequests(bool requests);
    QString text() const { return m_text; }
    // Starts the delay again.
    void setText(const QString &text);
    QString query() const { return m_text.trimmed(); }
    void setSearchDelay(std::chrono::milliseconds delay) { m_delay.setInterval(delay); }
    bool searchPending() const { return m_delay.isActive(); }

    // The results as they stand.
    const Groups &groups() const { return m_groups; }
    const QList<Artist> &artistList() const { return m_artists; }
    const QList<Album> &albumList() const { return m_albums; }
    const QList<Track> &trackList() const { return m_tracks; }
    const QList<RequestCandidate> &candidateList() const { return m_candidates; }
    const QList<LinkedResult> &linkedList() const { return m_linked; }

    QVariantList mediaGroups() const;
    QVariantList artists() const { return toVariantList(m_artists); }
    QVariantList albums() const { return toVariantList(m_albums); }
    QVariantList tracks() const { return toVariantList(m_tracks); }
    QVariantList candidates() const { return toVariantList(m_candidates); }
    QVariantList linkedResults() const;
    bool nothingFound() const;

    // Searches the text now (the field was submitted); a pending delayed
    // search still runs.
    Q_INVOKABLE void submit() { search(); }
    // Opens a picked card in the scope of `context`.
    Q_INVOKABLE void open(const QVariant &card, QObject *context);
    // Plays every found track, from the one at `index`.
    Q_INVOKABLE void playTrack(int index);

    // The number of characters as the user sees them (grapheme clusters).
    static int characterCount(const QString &text);
    // The five media groups of a search answer, in key order; a group that
    // is absent or null is empty.
    static Groups readGroups(const QJsonValue &answer);
    static bool isEmpty(const Groups &groups);

Q_SIGNALS:
    void requestsChanged();
    void textChanged();
    void resultsChanged();
    void nothingFoundChanged();

private:
    void search();
    struct Results;
    static QCoro::Task<Results> fetchResults(std::shared_ptr<Api> api, QString text, bool requests);
    QCoro::Task<void> runSearch(std::shared_ptr<Api> api, QString text, bool requests, Guard guard);
    static QCoro::Task<QList<LinkedResult>> fetchLinked(std::shared_ptr<Api> api, QString text);
    QCoro::Task<void> searchLinked(std::shared_ptr<Api> api, QString text, Guard guard);
    void clearResults();
    void setLinked(QList<LinkedResult> linked);
    static QVariantList groupsToVariant(const Groups &groups);

    bool m_requests = false;
    QString m_text;
    QTimer m_delay;
    Groups m_groups;
    QList<Artist> m_artists;
    QList<Album> m_albums;
    QList<Track> m_tracks;
    QList<RequestCandidate> m_candidates;
    QList<LinkedResult> m_linked;
};
