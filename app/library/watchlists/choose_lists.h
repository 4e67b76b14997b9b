#pragma once

#include "core/nav/keyed_rows.h"
#include "core/nav/page_state.h"
#include "library/watchlists/watchlist_summary.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The dialog in which the user ticks the watch lists that hold an item:
// it loads the lists (a failure shows its message and no dialog), then
// shows one row per list, ticked when the list holds the item, a "New
// list" row and "Close". Completes when the dialog closed; the caller then
// reloads its own data.
//
// `listIds` are the lists that hold the item now (the item page takes
// them from the item's details); the dialog keeps its own copy.
QCoro::Task<void> chooseLists(const QObject *context, QStringList listIds, QString itemId);

// The model of that dialog ("chooseLists" requests of the DialogService).
// A row changes only after its request succeeded; a refused request
// leaves it as it was and shows the message bar.
class ChooseListsDialog : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by chooseLists")
    // One map per list: id, label, ticked, busy (its request runs);
    // changed in place by list id.
    Q_PROPERTY(KeyedRows *listRows READ listRows CONSTANT)

public:
    static constexpr auto kind = "chooseLists";

    ChooseListsDialog(QList<WatchlistSummary> lists, QStringList listIds, QString itemId,
                      QObject *parent = nullptr);

    QVariantList rows() const;
    KeyedRows *listRows() const { return m_listRows; }
    QStringList ticked() const { return QStringList(m_ticked.cbegin(), m_ticked.cend()); }

    // Puts the item into the row's list, or takes it out.
    Q_INVOKABLE void toggle(int row);
    // Asks for a name, adds the new list as the last row and puts the item
    // into it.
    Q_INVOKABLE void newList();
    Q_INVOKABLE void close() { Q_EMIT finished(QVariant()); }

Q_SIGNALS:
    void rowsChanged();
    // The dialog's answer (DialogService).
    void finished(const QVariant &result);

private:
    QCoro::Task<void> send(QString listId, bool add);
    QCoro::Task<void> create();

    QList<WatchlistSummary> m_lists;
    QSet<QString> m_ticked;
    QSet<QString> m_busy;
    QString m_itemId;
    // Stands while the dialog does: what its requests check after a wait.
    PageState m_stands;
    KeyedRows *m_listRows;
};
