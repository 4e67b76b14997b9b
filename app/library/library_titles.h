#pragma once

#include <QAbstractListModel>
#include <QPointer>

class LibraryScreenState;

// The titles of a library page as the views read them: one row per cell
// of the current query (none while the first page has not answered), the
// card of a row once its page has loaded. Reading a row never loads
// anything itself: the page queues the loads it needs (cardAt). As pages
// arrive the rows grow (or shrink) at their end in place, so the cells
// that stay keep their delegates and the focus.
class LibraryTitles : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { CardRole = Qt::UserRole + 1, LoadedRole };

    explicit LibraryTitles(LibraryScreenState *page);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The page's cards were dropped: the rows start afresh.
    void reset();
    // The page's number of cells changed: rows are added or removed at
    // the end.
    void resize();
    // Cards arrived for the rows first to last.
    void loaded(int first, int last);

private:
    LibraryScreenState *m_page;
    int m_rows = 0;
};
