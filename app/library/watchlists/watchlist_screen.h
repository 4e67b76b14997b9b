#pragma once

#include "core/nav/keyed_rows.h"
#include "core/nav/page_state.h"
#include "core/net/api.h"
#include "core/records/media_card.h"
#include "library/watchlists/watchlist_summary.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The watch-list page: the user's lists as chips, the items of the
// selected one as a grid, and the operations on the lists (new, rename,
// share, delete). A server that knows only one list answers 404 to the
// list call; the page then shows that list alone, without chips.
//
// Every load is numbered (PageState's generation): only the newest load's
// lists and items are applied, so an older answer never brings back a
// list that was renamed or deleted meanwhile. An item answer is applied
// only while its list is still the selected one and no later item request
// began. The error of a failed load stays for the page's life.
class WatchlistScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // False before the first list answer and in the single-list fallback.
    Q_PROPERTY(bool listsKnown READ listsKnown NOTIFY listsChanged)
    // One map per list, in the server's order: id, label, chipText,
    // shared, isDefault, selected; changed in place by list id.
    Q_PROPERTY(KeyedRows *listRows READ listRows CONSTANT)
    Q_PROPERTY(QString selectedId READ selectedIdText NOTIFY listsChanged)
    // A list is selected and known: the list buttons show.
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY listsChanged)
    Q_PROPERTY(bool selectedShared READ selectedShared NOTIFY listsChanged)
    Q_PROPERTY(bool selectedDeletable READ selectedDeletable NOTIFY listsChanged)
    // The items of the selected list as mediaCard values, changed in place
    // by item id; empty while they load.
    Q_PROPERTY(KeyedRows *itemRows READ itemRows CONSTANT)
    Q_PROPERTY(bool itemsLoaded READ itemsLoaded NOTIFY itemsChanged)
    // "<n> titles" while at least one item is loaded, else empty.
    Q_PROPERTY(QString countText READ countText NOTIFY itemsChanged)
    // The empty list's text while the loaded items are none, else empty.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY itemsChanged)

public:
    explicit WatchlistScreenState(QObject *parent = nullptr);

    const std::optional<QList<WatchlistSummary>> &watchlists() const { return m_lists; }
    const std::optional<QString> &selected() const { return m_selectedId; }
    const std::optional<QList<MediaCard>> &cards() const { return m_items; }
    // The selected list, when the lists hold it.
    std::optional<WatchlistSummary> list() const;
    std::optional<WatchlistSummary> listById(const QString &id) const;

    bool listsKnown() const { return m_lists.has_value(); }
    QVariantList listsVariant() const;
    KeyedRows *listRows() const { return m_listRows; }
    KeyedRows *itemRows() const { return m_itemRows; }
    QString selectedIdText() const { return m_selectedId.value_or(QString()); }
    bool hasSelection() const { return list().has_value(); }
    bool selectedShared() const;
    bool selectedDeletable() const;
    QVariantList itemsVariant() const;
    bool itemsLoaded() const { return m_items.has_value(); }
    QString countText() const;
    QString emptyText() const;

    // The page's first load (after its first frame) and every reload.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void select(const QString &id);
    Q_INVOKABLE void newList();
    Q_INVOKABLE void renameSelected();
    Q_INVOKABLE void deleteSelected();
    Q_INVOKABLE void shareSelected();
    // Opens a picked card; the page reloads once that page closed.
    Q_INVOKABLE void open(const QVariant &card, QObject *from);

    // The operations themselves, awaitable.
    QCoro::Task<void> load();
    QCoro::Task<void> selectList(QString id);
    QCoro::Task<void> create();
    QCoro::Task<void> rename(WatchlistSummary list);
    QCoro::Task<void> remove(WatchlistSummary list);
    QCoro::Task<void> share(WatchlistSummary list, bool enabled);
    QCoro::Task<void> shareSheet(WatchlistSummary list);
    QCoro::Task<void> openCard(MediaCard card, QObject *from);

Q_SIGNALS:
    void listsChanged();
    void itemsChanged();

private:
    QCoro::Task<void> loadItems(Guard load);
    QCoro::Task<void> loadOld(Guard load);
    // The cards of a list (none: the single list of an older server).
    QCoro::Task<void> loadCards(Guard load, std::optional<QString> listId);
    // Sends one change of a list (to its path and `rest`), then reloads; a
    // failure shows its message and skips the reload.
    QCoro::Task<void> run(QByteArray method, QString listId, QString rest, std::optional<JsonBody> body);
    void setItems(std::optional<QList<MediaCard>> items);
    void failed(std::exception_ptr failure);

    std::optional<QList<WatchlistSummary>> m_lists;
    std::optional<QString> m_selectedId;
    std::optional<QList<MediaCard>> m_items;
    KeyedRows *m_listRows;
    KeyedRows *m_itemRows;
};
