/*
 * Reads the list anew from the page on each call, so the page stays the one source of what is
 * shown. A switch change goes out through the page's share, and the page's listsChanged comes back
 * as changed.
 */
#include "library/watchlists/watchlist_share_sheet.h"

#include "core/nav/launch.h"
#include "core/nav/page_scope.h"
#include "library/watchlists/watchlist_screen.h"

#include <QClipboard>
#include <QGuiApplication>

WatchlistShareSheet::WatchlistShareSheet(WatchlistScreenState *page, WatchlistSummary list, QObject *parent)
    : QObject(parent), m_page(page), m_list(std::move(list))
{
    if (page)
        QObject::connect(page, &WatchlistScreenState::listsChanged, this, &WatchlistShareSheet::changed);
}

WatchlistSummary WatchlistShareSheet::list() const
{
    if (m_page) {
        if (const auto current = m_page->listById(m_list.id))
            return *current;
    }
    return m_list;
}

QString WatchlistShareSheet::link() const
{
    const WatchlistSummary current = list();
    return current.shareToken ? watchlistShareLink(sessionOf(this), *current.shareToken) : QString();
}

void WatchlistShareSheet::setShared(bool shared)
{
    // Without a page there is nothing to send the change through, so the switch does nothing.
    if (m_busy || !m_page)
        return;
    launch(change(shared));
}

QCoro::Task<void> WatchlistShareSheet::change(bool shared)
{
    // Taken before the wait, because the sheet can be gone when share returns; m_busy and the
    // signal may then no longer be touched.
    const PageState::Guard sheet = m_stands.standing();
    m_busy = true;
    Q_EMIT changed();
    co_await m_page->share(list(), shared);
    if (!sheet)
        co_return;
    m_busy = false;
    Q_EMIT changed();
}

void WatchlistShareSheet::copyLink() const
{
    const QString text = link();
    if (text.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
