#pragma once

#include "core/nav/keyed_rows.h"
#include "core/nav/page_state.h"
#include "core/records/request_records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A row of titles that can be requested. The row keeps its own copy of the
// list it was given: picking a title opens the request dialog, and the
// candidate the dialog answers with (its new request state) takes that
// title's place in the copy. A new list from the page replaces the copy.
class CandidateRowState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The page's list: RequestCandidate values.
    Q_PROPERTY(QVariantList candidates READ candidates WRITE setCandidates NOTIFY candidatesChanged)
    // What the row shows.
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    // The same as the row's model, changed in place.
    Q_PROPERTY(KeyedRows *itemRows READ itemRows CONSTANT)

public:
    explicit CandidateRowState(QObject *parent = nullptr);

    QVariantList candidates() const { return toVariantList(m_given); }
    void setCandidates(const QVariantList &candidates);
    void setCandidateList(const QList<RequestCandidate> &candidates);
    QVariantList items() const { return toVariantList(m_items); }
    const QList<RequestCandidate> &itemList() const { return m_items; }
    KeyedRows *itemRows() { return &m_itemRows; }

    // Opens the request dialog for the title at `index`.
    Q_INVOKABLE void pick(int index);
    // The same, completing when the dialog closed.
    QCoro::Task<void> request(int index);

Q_SIGNALS:
    void candidatesChanged();
    void itemsChanged();

private:
    QList<RequestCandidate> m_given;
    QList<RequestCandidate> m_items;
    KeyedRows m_itemRows;
};
