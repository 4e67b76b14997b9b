/*
 * Runs the dialog that puts one item into watch lists or takes it out. chooseLists loads the lists
 * and hands them to a new ChooseListsDialog; there toggle() and newList() launch send() and
 * create(), which wait for the requests. The state is the lists plus two sets of list ids, ticked
 * and busy: after a change to them rowsChanged is emitted, and the keyed rows are set again from
 * rows().
 */
#include "library/watchlists/choose_lists.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "core/net/json_body.h"

#include <QPointer>

namespace {

// Puts an item into a list, or takes it out.
QCoro::Task<Api::Answer> sendItem(const Session *session, QString listId, QString itemId, bool add)
{
    const std::shared_ptr<Api> api = watchlistApi(session);
    const QString path =
        QStringLiteral("/api/watchlists/%1/items/%2").arg(Api::segment(listId), Api::segment(itemId));
    if (add)
        co_return co_await api->put(path, JsonBody::object());
    co_return co_await api->del(path);
}

} // namespace

// The set drops repeated ids; an id in listIds that matches no loaded list stays in m_ticked but
// gets no row.
ChooseListsDialog::ChooseListsDialog(QList<WatchlistSummary> lists, QStringList listIds, QString itemId,
                                     QObject *parent)
    : QObject(parent), m_lists(std::move(lists)), m_ticked(listIds.cbegin(), listIds.cend()),
      m_itemId(std::move(itemId)), m_listRows(new KeyedRows(this))
{
    m_listRows->setRows(rows());
    connect(this, &ChooseListsDialog::rowsChanged, this, [this] { m_listRows->setRows(rows()); });
}

QVariantList ChooseListsDialog::rows() const
{
    QVariantList rows;
    for (const WatchlistSummary &list : m_lists) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), list.id},
            {QStringLiteral("label"), list.label()},
            {QStringLiteral("ticked"), m_ticked.contains(list.id)},
            {QStringLiteral("busy"), m_busy.contains(list.id)},
        });
    }
    return rows;
}

void ChooseListsDialog::toggle(int row)
{
    if (row < 0 || row >= m_lists.size())
        return;
    const QString id = m_lists.at(row).id;
    // One request per list at a time: m_ticked changes only when the answer is in, so a second tap
    // before that would send the same change again.
    if (m_busy.contains(id))
        return;
    launch(send(id, !m_ticked.contains(id)));
}

void ChooseListsDialog::newList()
{
    launch(create());
}

QCoro::Task<void> ChooseListsDialog::send(QString listId, bool add)
{
    // The dialog may be destroyed during the wait; the guard is asked before any member is touched
    // again.
    const PageState::Guard dialog = m_stands.standing();
    m_busy.insert(listId);
    Q_EMIT rowsChanged();
    const bool sent = co_await m_stands.acting<Api::Answer>(sendItem(m_stands.session(), listId, m_itemId, add), {});
    if (!dialog)
        co_return;
    m_busy.remove(listId);
    if (sent && add)
        m_ticked.insert(listId);
    else if (sent)
        m_ticked.remove(listId);
    Q_EMIT rowsChanged();
}

QCoro::Task<void> ChooseListsDialog::create()
{
    const PageState::Guard dialog = m_stands.standing();
    const std::optional<WatchlistSummary> made = co_await createWatchlist(this);
    if (!dialog || !made)
        co_return;
    // The row comes before the request, so it shows as busy meanwhile. If the item cannot be put
    // in, the new list stays, unticked.
    m_lists.append(*made);
    Q_EMIT rowsChanged();
    co_await send(made->id, true);
}

QCoro::Task<void> chooseLists(const QObject *context, QStringList listIds, QString itemId)
{
    const QPointer<QObject> asker(const_cast<QObject *>(context));
    Attempt<QList<WatchlistSummary>> lists = co_await attempt(loadWatchlists(watchlistApi(sessionOf(context))));
    // Whoever asked is gone: neither a dialog nor a message is shown.
    if (!asker)
        co_return;
    if (lists.failure) {
        MessageBar::instance().showFailure(lists.failure);
        co_return;
    }
    auto *dialog = new ChooseListsDialog(std::move(*lists.value), std::move(listIds), std::move(itemId));
    QVariantMap args;
    args.insert(QStringLiteral("title"), L::of().text(QStringLiteral("watchlistAddTo")));
    co_await DialogService::instance()->open(QString::fromLatin1(ChooseListsDialog::kind), args, dialog);
}
