#include "kit/focus/focus_node.h"

#include "kit/focus/focus_navigator.h"

#include <QQuickWindow>
#include <QTimer>

#include <utility>

FocusNode::FocusNode(QObject *parent) : QObject(parent) {}

void FocusNode::setDebugLabel(const QString &label)
{
    if (m_debugLabel == label)
        return;
    m_debugLabel = label;
    Q_EMIT debugLabelChanged();
}

void FocusNode::setItem(QQuickItem *item)
{
    if (m_item == item)
        return;
    for (const auto &connection : std::as_const(m_itemConnections))
        disconnect(connection);
    m_itemConnections.clear();
    m_item = item;
    if (item) {
        const auto focusChanged = [this] {
            const bool focus = hasFocus();
            if (focus != m_hadFocus) {
                m_hadFocus = focus;
                Q_EMIT hasFocusChanged();
            }
        };
        m_itemConnections = {
            connect(item, &QQuickItem::activeFocusChanged, this, focusChanged),
            connect(item, &QQuickItem::windowChanged, this, &FocusNode::tryPending),
            connect(item, &QQuickItem::visibleChanged, this, &FocusNode::tryPending),
            connect(item, &QQuickItem::enabledChanged, this, &FocusNode::tryPending),
            connect(item, &QObject::destroyed, this,
                    [this, focusChanged] {
                        m_itemConnections.clear();
                        focusChanged();
                        Q_EMIT itemChanged();
                    }),
        };
    }
    const bool focus = hasFocus();
    if (focus != m_hadFocus) {
        m_hadFocus = focus;
        Q_EMIT hasFocusChanged();
    }
    Q_EMIT itemChanged();
    tryPending();
}

void FocusNode::requestFocus()
{
    m_first = false;
    if (ready() && !heldByDialog()) {
        grant();
        return;
    }
    setPending(true);
}

void FocusNode::requestFirstFocus()
{
    if (!FocusNavigator::instance().mayAutofocus(m_item))
        return;
    if (ready() && !heldByDialog()) {
        m_first = false;
        grant();
        return;
    }
    // An ordinary request already waiting stays one.
    m_first = !m_pending || m_first;
    m_waitedForDialog = m_first && ready();
    setPending(true);
}

void FocusNode::grant()
{
    const bool first = std::exchange(m_first, false);
    const bool waitedForDialog = std::exchange(m_waitedForDialog, false);
    setPending(false);
    // Asked again as it is granted: the element that had the focus may be
    // gone meanwhile, with the keeper putting its focus back; and a dialog
    // that held it gave the focus back to its page's element as it closed.
    const FocusNavigator &navigator = FocusNavigator::instance();
    if (first && (!navigator.mayAutofocus(m_item) || (waitedForDialog && navigator.pageHoldsFocus(m_item))))
        return;
    m_item->forceActiveFocus(Qt::OtherFocusReason);
}

void FocusNode::cancelRequest()
{
    m_first = false;
    m_waitedForDialog = false;
    setPending(false);
}

bool FocusNode::ready() const
{
    return m_item && m_item->window() && m_item->isVisible() && m_item->isEnabled();
}

bool FocusNode::heldByDialog() const
{
    for (const QQuickItem *p = m_item->window()->activeFocusItem(); p; p = p->parentItem()) {
        if (p->inherits("QQuickPopupItem") && p->isVisible())
            return !p->isAncestorOf(m_item);
    }
    return false;
}

void FocusNode::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    disconnect(m_focusWatch);
    m_focusWatch = {};
    // A request waits while a dialog holds the focus: it is tried again
    // as the focus moves (the dialog closes).
    if (pending && m_item && m_item->window())
        m_focusWatch = connect(m_item->window(), &QQuickWindow::activeFocusItemChanged, this, &FocusNode::tryPending);
    Q_EMIT pendingChanged();
}

void FocusNode::tryPending()
{
    if (!m_pending || !ready())
        return;
    if (!m_focusWatch)
        m_focusWatch = connect(m_item->window(), &QQuickWindow::activeFocusItemChanged, this, &FocusNode::tryPending);
    if (heldByDialog()) {
        m_waitedForDialog = m_first;
        return;
    }
    // The element may still be in the middle of being built: give it the
    // focus once the current work is done.
    QTimer::singleShot(0, this, [this] {
        if (m_pending && ready() && !heldByDialog())
            grant();
    });
}
