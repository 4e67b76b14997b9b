#pragma once

#include "core/nav/page_state.h"
#include "library/watchlists/watchlist_summary.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class WatchlistScreenState;

// The model of the share dialog of one list ("shareList" requests of the
// DialogService). It always shows the list as the page knows it now (the
// list it was opened with when the page no longer has it): the switch is
// on while the list has a share token, and then the link is given for the
// QR code, the text and "Copy link". Changing the switch shares or
// unshares the list through the page, which reloads its lists.
class WatchlistShareSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the watch-list page")
    Q_PROPERTY(bool shared READ shared NOTIFY changed)
    // The share link; empty while the list is not shared.
    Q_PROPERTY(QString link READ link NOTIFY changed)
    // A change of the switch is under way.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    static constexpr auto kind = "shareList";

    WatchlistShareSheet(WatchlistScreenState *page, WatchlistSummary list, QObject *parent = nullptr);

    WatchlistSummary list() const;
    bool shared() const { return list().shared(); }
    QString link() const;
    bool busy() const { return m_busy; }

    // Shares or unshares the list; ignored while a change runs.
    Q_INVOKABLE void setShared(bool shared);
    // Puts the link on the system clipboard.
    Q_INVOKABLE void copyLink() const;
    Q_INVOKABLE void close() { Q_EMIT finished(QVariant()); }

Q_SIGNALS:
    void changed();
    // The dialog's answer (DialogService).
    void finished(const QVariant &result);

private:
    QCoro::Task<void> change(bool shared);

    QPointer<WatchlistScreenState> m_page;
    WatchlistSummary m_list;
    bool m_busy = false;
    // Stands while the sheet does: what its change checks after a wait.
    PageState m_stands;
};
