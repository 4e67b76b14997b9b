#pragma once

#include "core/nav/page_state.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The collections dialog of one item ("collections" requests of the
// DialogService): the collections of the item's library, each with its
// number of titles and whether it holds the item. Toggling a row puts the
// item in or takes it out and loads the list again; "New collection" asks
// for a name and makes a collection that holds the item. A failure's text
// stands above the list until the dialog closes (a later success does not
// clear it) and the list before it stays. Rows stay enabled while a call
// runs.
class CollectionsState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by showCollections")
    // Maps of name, count ("3 titles") and contains, in the server's order.
    Q_PROPERTY(QVariantList collections READ collections NOTIFY collectionsChanged)
    Q_PROPERTY(bool hasList READ hasList NOTIFY collectionsChanged)
    // The error line's text; empty while there is none.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    static constexpr auto kind = "collections";

    CollectionsState(QString itemId, QString libraryId, QObject *parent = nullptr);

    QVariantList collections() const;
    bool hasList() const { return m_list.has_value(); }
    QString message() const { return m_message; }

    // Loads the list (the dialog calls it after its first frame).
    Q_INVOKABLE void load();
    QCoro::Task<void> loadList();
    Q_INVOKABLE void toggle(int index);
    QCoro::Task<void> toggling(int index);
    Q_INVOKABLE void addNew();
    QCoro::Task<void> adding();
    Q_INVOKABLE void close();

Q_SIGNALS:
    // The dialog's answer (DialogService): always none.
    void finished(const QVariant &result);
    void collectionsChanged();
    void messageChanged();

private:
    // A server's or malformed answer's failure becomes the error line.
    bool keepFailure(std::exception_ptr failure);
    QCoro::Task<void> reloadAfter(QCoro::Task<void> change);

    QString m_itemId;
    QString m_libraryId;
    std::optional<QJsonArray> m_list;
    QString m_message;
};

// Opens the collections dialog of an item in the library `libraryId`;
// completes when it closed.
QCoro::Task<void> showCollections(QString itemId, QString libraryId);
