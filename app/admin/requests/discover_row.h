#pragma once

#include "core/nav/keyed_rows.h"
#include "core/nav/page_state.h"
#include "core/records/paging.h"
#include "core/records/request_records.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One discover category of the requests page as a row that pages in: the
// first page when the row first shows, the next one when the row scrolls
// near its end or "More" is picked, one load at a time. A title already
// shown in the row (same kind and tmdbId) is left out of later pages; a
// page that brings no title the row lacks, or a next page that is not past
// the one asked for, ends the row (Paging). A failed page keeps its place:
// the next attempt asks for it again. `busy` is the row's load, `error` the
// code of its last failed page.
class DiscoverRowState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the requests page")
    Q_PROPERTY(QString categoryId READ categoryId CONSTANT)
    // The category's name in the active language.
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
    // RequestCandidate values.
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    // The same as the row's model, changed in place: a tile that stays
    // keeps its delegate (and the focus) when a title is requested or a
    // page is added.
    Q_PROPERTY(KeyedRows *itemRows READ itemRows CONSTANT)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY itemsChanged)
    // False while the row has no titles and no further page: it takes no
    // room.
    Q_PROPERTY(bool shown READ shown NOTIFY itemsChanged)

public:
    // The row asks for its next page when less than this many tile widths
    // are left to scroll.
    static constexpr double loadAheadTiles = 4;

    explicit DiscoverRowState(DiscoverCategory category, QObject *parent = nullptr);

    QString categoryId() const { return m_category.id; }
    const DiscoverCategory &category() const { return m_category; }
    // A new name for the same category.
    void setCategory(const DiscoverCategory &category);
    QString label() const;
    QVariantList items() const { return toVariantList(m_items); }
    const QList<RequestCandidate> &itemList() const { return m_items; }
    KeyedRows *itemRows() { return &m_itemRows; }
    std::optional<int> nextPage() const { return m_next; }
    bool hasMore() const { return m_next.has_value(); }
    bool shown() const { return !m_items.isEmpty() || m_next.has_value(); }

    // The row shows for the first time (again after the page rebuilt): its
    // first page, unless it has asked for one before.
    Q_INVOKABLE void show();
    // Asks for the next page, unless one is under way or there is none.
    Q_INVOKABLE void more();
    // The row scrolled: `remaining` is what is left to scroll to its end.
    Q_INVOKABLE void scrolled(double remaining, double tileWidth);
    // Opens the request dialog for the title at `index`.
    Q_INVOKABLE void pick(int index);

Q_SIGNALS:
    void labelChanged();
    void itemsChanged();
    // A title of the row was requested.
    void requested();

private:
    struct Page
    {
        QList<RequestCandidate> items;
        std::optional<int> next;
    };
    static QCoro::Task<Page> fetch(std::shared_ptr<Api> api, QString id, int page, qsizetype shown);
    QCoro::Task<void> requestAt(int index);
    void apply(Page page);

    DiscoverCategory m_category;
    QList<RequestCandidate> m_items;
    KeyedRows m_itemRows;
    // Keyed by "tv-<tmdbId>" or "movie-<tmdbId>".
    Paging m_paging;
    std::optional<int> m_next = 1;
    bool m_asked = false;
};
