#pragma once

#include "core/nav/keyed_rows.h"
#include "admin/requests/discover_row.h"
#include "core/nav/page_state.h"
#include "core/records/request_records.h"

#include <QList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>

// The requests page's state: the user's own requests, the server's discover
// categories as rows that page in, and a search of titles that can be
// requested (the server's trending titles for an empty text). Each of the
// three loads on its own; only each one's newest answer applies, so an
// older list of own requests that lands last cannot bring back a withdrawn
// request. Every request goes to the session's own server.
//
// A change of the text searches 400 ms later (each change starts the delay
// again); submitting searches at once, and a pending delay still runs. The
// headings, the discover mode and the nothing-found line follow the text as
// it stood when the page last changed (a search starting, an answer
// arriving), not every key press.
//
// `error` and `busy` are the search's: its last failure's code (the
// results before stay) and whether it runs.
class RequestsScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The field's text as typed.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The trimmed text as the page shows it.
    Q_PROPERTY(QString query READ query NOTIFY shownChanged)
    // The discover rows stand in place of the search.
    Q_PROPERTY(bool discoverMode READ discoverMode NOTIFY shownChanged)
    // "Search" or "Trending this week".
    Q_PROPERTY(QString heading READ heading NOTIFY shownChanged)
    Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY shownChanged)
    // RequestCandidate values: the results grid, changed in place (a title
    // that stays keeps its tile).
    Q_PROPERTY(KeyedRows *candidateRows READ candidateRows CONSTANT)
    // The own requests as the rows show them: maps of id, title, poster,
    // status (its label), tone (a palette role), withdrawable and opens
    // (activating the row opens its item), changed in place by request id.
    Q_PROPERTY(KeyedRows *mineRows READ mineRows CONSTANT)
    // One DiscoverRowState per category, in the categories' order.
    Q_PROPERTY(QList<QObject *> rows READ rows NOTIFY rowsChanged)

public:
    static constexpr std::chrono::milliseconds searchDelay{400};

    explicit RequestsScreenState(QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString query() const { return m_shown.trimmed(); }
    bool discoverMode() const { return query().isEmpty() && !m_rows.isEmpty(); }
    QString heading() const;
    bool nothingFound() const;
    QVariantList candidates() const { return toVariantList(m_candidates); }
    const QList<RequestCandidate> &candidateList() const { return m_candidates; }
    QVariantList mine() const;
    KeyedRows *candidateRows() { return &m_candidateRows; }
    KeyedRows *mineRows() { return &m_mineRows; }
    const QList<MediaRequest> &mineList() const { return m_mine; }
    QList<QObject *> rows() const;
    const QList<DiscoverRowState *> &rowList() const { return m_rows; }
    void setSearchDelay(std::chrono::milliseconds delay) { m_delay.setInterval(delay); }
    bool searchPending() const { return m_delay.isActive(); }

    // The three loads of the page's first frame.
    Q_INVOKABLE void start();
    // Searches the text now; a pending delayed search still runs.
    Q_INVOKABLE void submit() { search(); }
    // Withdraws the own request at `index` (a pending one), then loads the
    // own requests and searches again.
    Q_INVOKABLE void withdraw(int index);
    // Activates the own request at `index`: an available one opens its
    // item.
    Q_INVOKABLE void openMine(int index);
    // Opens the request dialog for the result at `index`.
    Q_INVOKABLE void pick(int index);

    void loadMine();
    void loadCategories();

Q_SIGNALS:
    void textChanged();
    void shownChanged();
    void candidatesChanged();
    void mineChanged();
    void rowsChanged();

private:
    void search();
    // The models follow the lists.
    void syncCandidates();
    void syncMine();
    // The page changes: what it shows follows the text as it is now.
    void redraw();
    void setCategories(const QList<DiscoverCategory> &categories);
    QCoro::Task<void> runWithdraw(QString id);
    QCoro::Task<void> requestAt(int index);
    std::shared_ptr<Api> sessionApi() const;

    QString m_text;
    QString m_shown;
    QTimer m_delay;
    QList<RequestCandidate> m_candidates;
    QList<MediaRequest> m_mine;
    QList<DiscoverRowState *> m_rows;
    KeyedRows m_candidateRows;
    KeyedRows m_mineRows;
};
