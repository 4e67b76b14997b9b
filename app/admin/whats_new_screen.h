#pragma once

#include "core/nav/page_state.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The changelog page's state: the server's changelog, loaded once when the
// page opens. `busy` while it loads, `error` the code of a failed load.
class WhatsNewScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The entries in the server's order (ChangelogEntry::toVariant).
    Q_PROPERTY(QVariantList entries READ entries NOTIFY loaded)
    // The load ended without entries: the server has no changelog, or an
    // empty one.
    Q_PROPERTY(bool empty READ empty NOTIFY loaded)

public:
    explicit WhatsNewScreenState(QObject *parent = nullptr);

    QVariantList entries() const { return m_entries; }
    bool empty() const { return m_empty; }

    Q_INVOKABLE void load();

Q_SIGNALS:
    void loaded();

private:
    QVariantList m_entries;
    bool m_empty = false;
};
