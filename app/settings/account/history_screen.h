#pragma once

#include "core/nav/page_state.h"
#include "core/records/paging.h"
#include "settings/account/history_rows.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class Api;

// The watch history page: the hours watched this week and this month and
// the entries, loaded 50 at a time while the list nears its end (more()).
// One page loads at a time; a failure keeps what was loaded, shows its code
// for the rest of the visit, and the next call asks again.
class HistoryScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HistoryRows *rows READ rows CONSTANT)
    // "<week> h this week · <month> h this month" once an answer came; empty
    // before.
    Q_PROPERTY(QString hoursLine READ hoursLine NOTIFY changed)
    // The text of an empty history, once the first answer brought nothing;
    // empty otherwise.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

public:
    // Entries per request.
    static constexpr int pageSize = 50;

    explicit HistoryScreenState(QObject *parent = nullptr);

    HistoryRows *rows() { return &m_rows; }
    QString hoursLine() const;
    QString emptyText() const;
    // Whether the paging ended (Paging): the server's total is reached, or
    // a page brought no entry.
    bool complete() const { return !m_paging.more(); }

    // Loads the next page unless one is loading or all are loaded.
    Q_INVOKABLE void more();
    // Opens the entry at `row` when it can be opened.
    Q_INVOKABLE void open(int row, QObject *from);

Q_SIGNALS:
    void changed();

private:
    struct Page
    {
        double weekHours = 0;
        double monthHours = 0;
        ResultPage<HistoryEntry> entries;
    };
    static QCoro::Task<Page> fetch(std::shared_ptr<Api> api, int skip);
    void apply(Page page);

    HistoryRows m_rows;
    Paging m_paging;
    bool m_answered = false;
    double m_weekHours = 0;
    double m_monthHours = 0;
};
