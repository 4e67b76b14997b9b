#pragma once

#include "core/nav/page_scope.h"
#include "core/records/linked_server.h"
#include "core/records/media_card.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class Api;

// One row of cards on the home page: a section of the server's home, or
// the newest titles of a linked server (with that server's Api).
struct HomeRow
{
    // Stays the same while the row stands for the same section or server.
    QString key;
    QString title;
    QList<MediaCard> items;
    std::optional<LinkedServer> server;
    std::shared_ptr<Api> api;
};

// The rows of the home page, with the roles key, title, items, linked,
// serverName and scope (a linked row's PageScope, else null).
//
// A new list keeps the leading rows whose keys stay the same (changing only
// the title and cards that differ), so those rows keep their tiles and the
// focus; the rows after them are removed and the new ones inserted.
class HomeRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, TitleRole, ItemsRole, LinkedRole, ServerNameRole, ScopeRole };

    explicit HomeRows(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<HomeRow> &rows() const { return m_rows; }
    void setRows(QList<HomeRow> rows);
    // The scope of a linked row, or null.
    PageScope *scopeAt(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    PageScope *makeScope(const HomeRow &row);

    QList<HomeRow> m_rows;
    QList<QPointer<PageScope>> m_scopes;
};
