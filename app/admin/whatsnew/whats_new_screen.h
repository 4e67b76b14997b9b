#pragma once

#include "core/nav/keyed_rows.h"
#include "core/nav/page_state.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The changelog page's state: the server's changelog, loaded once when the
// page opens. `busy` while it loads, `error` the code of a failed load.
class WhatsNewScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The entries in the server's order (ChangelogEntry::toVariant), as
    // the list's model: cards are built only near the view.
    Q_PROPERTY(KeyedRows *entryRows READ entryRows CONSTANT)
    // The load ended without entries: the server has no changelog, or an
    // empty one.
    Q_PROPERTY(bool empty READ empty NOTIFY loaded)

public:
    explicit WhatsNewScreenState(QObject *parent = nullptr);

    const QVariantList &entries() const { return m_entries.rows(); }
    KeyedRows *entryRows() { return &m_entries; }
    bool empty() const { return m_empty; }

    Q_INVOKABLE void load();

Q_SIGNALS:
    void loaded();

private:
    // Matched by place.
    KeyedRows m_entries{nullptr, KeyedRows::Key()};
    bool m_empty = false;
};
