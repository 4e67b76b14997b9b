/*
 * Loads the user's watch lists and the cards of the selected one, and sends changes to them.
 * load() fetches the lists, settles the selection and goes on to loadCards; a server that answers
 * 404 to the lists is read as having a single one. Renaming, deleting and sharing go through
 * run(), which sends one request and after a success loads everything again instead of editing the
 * local state. Changes of the lists, the selection or the cards are announced by listsChanged and
 * itemsChanged, which also set the keyed rows anew.
 */
#include "library/watchlists/watchlist_screen.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "core/records/json_reader.h"
#include "core/session/session.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/open_item.h"
#include "library/watchlists/watchlist_share_sheet.h"
#include "core/net/json_body.h"


namespace {

// The cards of a list's answer: its "items" (absent or null: none).
QList<MediaCard> cardsOf(const Api::Answer &answer)
{
    // Unlike an absent "items", an answer that is no object is an error here.
    if (!answer || !answer->isObject())
        throw MalformedAnswer(QStringLiteral("a watch list's items are not an object"));
    const JsonReader r(answer->toObject(), QStringLiteral("watch list items"));
    return r.records<MediaCard>(QStringLiteral("items"), &MediaCard::fromJson);
}

QString listPath(const QString &id)
{
    return QStringLiteral("/api/watchlists/") + Api::segment(id);
}

// The cards of a list (none: the single list of an older server).
QCoro::Task<QList<MediaCard>> fetchCards(const Session *session, std::optional<QString> listId)
{
    const QString path = listId ? listPath(*listId) : QStringLiteral("/api/watchlist");
    co_return cardsOf(co_await watchlistApi(session)->get(path));
}

// One change of a list: to its path and `rest`.
QCoro::Task<Api::Answer> sendChange(const Session *session, QByteArray method, QString listId, QString rest,
                                    std::optional<JsonBody> body)
{
    const std::shared_ptr<Api> api = watchlistApi(session);
    const QString path = listPath(listId) + rest;
    if (method == "PUT")
        co_return co_await api->put(path, body.value_or(JsonBody::object()));
    if (method == "POST")
        co_return co_await api->post(path, body.value_or(JsonBody::object()));
    co_return co_await api->del(path);
}

} // namespace

WatchlistScreenState::WatchlistScreenState(QObject *parent)
    : PageState(parent),
      m_listRows(new KeyedRows(this)),
      m_itemRows(new KeyedRows(this, [](const QVariant &card) { return card.value<MediaCard>().id; }))
{
    connect(this, &WatchlistScreenState::listsChanged, this, [this] { m_listRows->setRows(listsVariant()); });
    connect(this, &WatchlistScreenState::itemsChanged, this, [this] { m_itemRows->setRows(itemsVariant()); });
    // Labels and texts follow the language and the session.
    const auto refresh = [this] {
        Q_EMIT listsChanged();
        Q_EMIT itemsChanged();
    };
    QObject::connect(&LTexts::instance(), &LTexts::languageChanged, this, refresh);
    if (Session *session = this->session())
        QObject::connect(session, &Session::changed, this, refresh);
}

std::optional<WatchlistSummary> WatchlistScreenState::listById(const QString &id) const
{
    // The list is returned as a copy, so callers may hold it across a wait while load() replaces
    // m_lists.
    if (!m_lists)
        return std::nullopt;
    for (const WatchlistSummary &list : *m_lists) {
        if (list.id == id)
            return list;
    }
    return std::nullopt;
}

std::optional<WatchlistSummary> WatchlistScreenState::list() const
{
    // Empty when nothing is selected and also when the selected id is not among the loaded lists,
    // as between create() and its reload.
    return m_selectedId ? listById(*m_selectedId) : std::nullopt;
}

QVariantList WatchlistScreenState::listsVariant() const
{
    QVariantList result;
    if (!m_lists)
        return result;
    for (const WatchlistSummary &list : *m_lists) {
        const QString label = list.label();
        // The chip text joins label and count with two spaces, as in "Films  3". While nothing is
        // selected, the optional id equals no list's id and no chip is marked.
        result.append(QVariantMap{
            {QStringLiteral("id"), list.id},
            {QStringLiteral("label"), label},
            {QStringLiteral("chipText"), label + QStringLiteral("  ") + QString::number(list.count)},
            {QStringLiteral("shared"), list.shared()},
            {QStringLiteral("isDefault"), list.isDefault},
            {QStringLiteral("selected"), m_selectedId == list.id},
        });
    }
    return result;
}

bool WatchlistScreenState::selectedShared() const
{
    const auto selected = list();
    return selected && selected->shared();
}

bool WatchlistScreenState::selectedDeletable() const
{
    const auto selected = list();
    return selected && !selected->isDefault;
}

QVariantList WatchlistScreenState::itemsVariant() const
{
    QVariantList result;
    if (!m_items)
        return result;
    for (const MediaCard &card : *m_items)
        result.append(QVariant::fromValue(card));
    return result;
}

QString WatchlistScreenState::countText() const
{
    // The count text and emptyText() exclude each other: 3 cards give a count, 0 cards the empty
    // text, and cards not yet loaded neither.
    if (!m_items || m_items->isEmpty())
        return QString();
    const L &l = L::of();
    const QString other = l.text(QStringLiteral("watchlistTitlesOther"));
    return l.countText(m_items->size(), other.arg(0), l.text(QStringLiteral("watchlistTitlesOne")), other);
}

QString WatchlistScreenState::emptyText() const
{
    if (!m_items || !m_items->isEmpty())
        return QString();
    const auto selected = list();
    // No selection counts as the default list, which covers the single list of an older server.
    const bool isDefault = !m_selectedId || (selected && selected->isDefault);
    return L::of().text(isDefault ? QStringLiteral("watchlistEmptyDefault") : QStringLiteral("watchlistEmptyList"));
}

void WatchlistScreenState::setItems(std::optional<QList<MediaCard>> items)
{
    m_items = std::move(items);
    Q_EMIT itemsChanged();
}

void WatchlistScreenState::failed(std::exception_ptr failure)
{
    // Set by a failed load, never cleared while the page lives.
    setError(failureCode(failure));
}

// --- loads -------------------------------------------------------------------

QCoro::Task<void> WatchlistScreenState::load()
{
    // begin() makes the guards of earlier loads fall, so of several overlapping loads only the
    // last one fills the page.
    const Guard guard = begin();
    const Attempt<QList<WatchlistSummary>> lists = co_await attempt(loadWatchlists(watchlistApi(session())));
    if (!guard)
        co_return;
    if (lists.failure) {
        // A server that knows one list only.
        if (failureStatus(lists.failure) == 404)
            co_await loadOld(guard);
        else
            failed(lists.failure);
        co_return;
    }
    m_lists = *lists.value;
    // The selection survives a reload while its list still exists; otherwise the first list takes
    // over. With B selected, lists A and B keep B, and lists A and C give A.
    if (!m_selectedId || !listById(*m_selectedId))
        m_selectedId = m_lists->isEmpty() ? std::nullopt : std::optional<QString>(m_lists->first().id);
    Q_EMIT listsChanged();
    Q_EMIT itemsChanged(); // the empty text follows the selected list
    co_await loadItems(guard);
}

QCoro::Task<void> WatchlistScreenState::loadItems(Guard load)
{
    if (m_selectedId)
        co_await loadCards(load, m_selectedId);
}

QCoro::Task<void> WatchlistScreenState::loadOld(Guard load)
{
    co_await loadCards(load, std::nullopt);
}

QCoro::Task<void> WatchlistScreenState::loadCards(Guard load, std::optional<QString> listId)
{
    // A second guard under its own name: picking another list replaces a running card request
    // without dropping the load that began it.
    const Guard items = begin(QStringLiteral("items"));
    // The selection is compared after the wait as well, because remove() clears it without
    // starting a card request, which leaves both guards standing. The single list has no id, so it
    // skips that comparison.
    const Attempt<QList<MediaCard>> cards = co_await attempt(fetchCards(session(), listId));
    // Dropped when the page is gone, a newer load began, the user picked
    // another list or asked for this one again.
    if (!load || !items || (listId && m_selectedId != listId))
        co_return;
    if (cards.failure)
        failed(cards.failure);
    else
        setItems(*cards.value);
}

QCoro::Task<void> WatchlistScreenState::selectList(QString id)
{
    // Set before the request, since loadItems reads the selection and loadCards compares it with
    // the list it asked for.
    m_selectedId = id;
    Q_EMIT listsChanged();
    // Takes away the cards of the list before, so they do not show under the new selection while
    // its own load.
    setItems(std::nullopt);
    // current() and not begin(), so a load of the lists that still runs is not dropped.
    co_await loadItems(current());
}

// --- changes -----------------------------------------------------------------

QCoro::Task<void> WatchlistScreenState::run(QByteArray method, QString listId, QString rest,
                                            std::optional<JsonBody> body)
{
    const bool sent = co_await acting<Api::Answer>(sendChange(session(), method, listId, rest, body), {});
    if (sent)
        co_await load();
}

QCoro::Task<void> WatchlistScreenState::create()
{
    const Guard page = standing();
    const std::optional<WatchlistSummary> made = co_await createWatchlist(this);
    if (!made || !page)
        co_return;
    // Selected before the reload: load() keeps a selection it finds among the lists, so the page
    // comes up with the new list.
    m_selectedId = made->id;
    Q_EMIT listsChanged();
    co_await load();
}

QCoro::Task<void> WatchlistScreenState::rename(WatchlistSummary list)
{
    // The page may be gone by the time the dialog is answered; no request is sent then.
    const Guard page = standing();
    const L &l = L::of();
    const std::optional<QString> text = co_await DialogService::instance()->askText(
        l.text(QStringLiteral("watchlistRename")), l.text(QStringLiteral("watchlistName")), std::nullopt,
        list.label());
    // An empty text is sent as it is: the server decides.
    if (!text || !page)
        co_return;
    JsonBody body = JsonBody::object();
    body["name"] = text->trimmed().toStdString();
    co_await run("PUT", list.id, QString(), body);
}

QCoro::Task<void> WatchlistScreenState::remove(WatchlistSummary list)
{
    const Guard page = standing();
    const L &l = L::of();
    const bool confirmed = co_await DialogService::instance()->confirm(
        l.text(QStringLiteral("watchlistDeleteTitle")).arg(list.label()),
        l.text(QStringLiteral("watchlistDeleteText")), l.text(QStringLiteral("watchlistDeleteConfirm")));
    if (!confirmed || !page)
        co_return;
    // The reload then selects the first list; a failed delete leaves none
    // selected.
    m_selectedId.reset();
    // loadCards compares its list with the selection, so clearing it also drops cards still on
    // their way for this list.
    Q_EMIT listsChanged();
    Q_EMIT itemsChanged();
    co_await run("DELETE", list.id, QString(), std::nullopt);
}

QCoro::Task<void> WatchlistScreenState::share(WatchlistSummary list, bool enabled)
{
    JsonBody body = JsonBody::object();
    body["enabled"] = enabled;
    // The flag in the body turns sharing on or off; the path and method are the same for both.
    co_await run("POST", list.id, QStringLiteral("/share"), body);
}

QCoro::Task<void> WatchlistScreenState::shareSheet(WatchlistSummary list)
{
    auto *sheet = new WatchlistShareSheet(this, list);
    QVariantMap args;
    args.insert(QStringLiteral("title"), L::of().text(QStringLiteral("watchlistShare")));
    co_await DialogService::instance()->open(QString::fromLatin1(WatchlistShareSheet::kind), args, sheet);
}

QCoro::Task<void> WatchlistScreenState::openCard(MediaCard card, QObject *from)
{
    const Guard page = standing();
    QObject *opener = from ? from : this;
    co_await openItem(opener, card);
    // The lists may have changed while the item was open, so they are loaded again, but only if
    // the page still stands.
    if (page)
        co_await load();
}

// --- for QML -----------------------------------------------------------------

void WatchlistScreenState::reload()
{
    launch(load());
}

void WatchlistScreenState::select(const QString &id)
{
    launch(selectList(id));
}

void WatchlistScreenState::newList()
{
    launch(create());
}

void WatchlistScreenState::renameSelected()
{
    // The list is copied now, so a later selection does not redirect the rename; with no list
    // selected nothing happens.
    if (const auto selected = list())
        launch(rename(*selected));
}

void WatchlistScreenState::deleteSelected()
{
    if (const auto selected = list())
        launch(remove(*selected));
}

void WatchlistScreenState::shareSelected()
{
    if (const auto selected = list())
        launch(shareSheet(*selected));
}

void WatchlistScreenState::open(const QVariant &card, QObject *from)
{
    // value() on a variant that holds no card would give a default one to open.
    if (!card.canConvert<MediaCard>())
        return;
    launch(openCard(card.value<MediaCard>(), from));
}
