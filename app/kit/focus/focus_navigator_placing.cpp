// The navigator's rules for placing the focus: the stand-in, a page's
// first focus, an element's own first focus, and the focus a closing
// dialog gives back.
#include "kit/focus/focus_navigator.h"

#include "kit/focus/focus_keeper.h"
#include "kit/focus/focus_node.h"

#include <QQuickItem>
#include <QQuickWindow>

void FocusNavigator::setStandIn(FocusNode *node)
{
    if (m_standIn == node)
        return;
    // A stand-in that ends before its element could take the focus (a
    // screen above held it, such as the screen-time block) no longer takes
    // it: the user went on, or the page placed its own.
    if (m_standIn)
        m_standIn->cancelRequest();
    m_standIn = node;
    Q_EMIT standInChanged();
}

bool FocusNavigator::mayPlaceFocus(QQuickItem *page) const
{
    if (!page)
        return false;
    if (!page->window())
        return true; // not shown yet: nothing there holds the focus
    const QQuickItem *focused = page->window()->activeFocusItem();
    if (!focused || focused == page->window()->contentItem())
        return true;
    if (m_standIn && focused == m_standIn->item())
        return true;
    // A scope around the page that holds no element of its own.
    for (const QQuickItem *p = page->parentItem(); p; p = p->parentItem()) {
        if (p == focused)
            return true;
    }
    for (const QQuickItem *p = focused; p; p = p->parentItem()) {
        if (p == page)
            return true;
    }
    return false;
}

bool FocusNavigator::mayAutofocus(QQuickItem *item) const
{
    if (!item || !item->window())
        return true; // its request waits until it shows
    const FocusKeeper *keeper = m_keepers.value(item->window());
    return !keeper || !keeper->restoring(item);
}

bool FocusNavigator::pageHoldsFocus(const QQuickItem *item) const
{
    if (!item || !item->window())
        return false;
    QQuickItem *focused = item->window()->activeFocusItem();
    if (!focused || focused == item || !isFocusable(focused))
        return false;
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (m_roots.contains(p))
            return false;
        if (p->isAncestorOf(focused))
            return true;
        if (p->parentItem() && p->parentItem()->inherits("QQuickStackView"))
            return false;
    }
    return false;
}

void FocusNavigator::giveFocusBack(QQuickItem *item)
{
    if (!item || !item->window())
        return;
    for (const QQuickItem *p = item->window()->activeFocusItem(); p; p = p->parentItem()) {
        if (p->inherits("QQuickPopupItem") && p->isVisible())
            return;
    }
    // The dialog's answer pushed a page over the element's own: the new
    // page takes the focus as when it was opened directly.
    if (QQuickItem *page = FocusKeeper::coveringPage(item)) {
        FocusKeeper::focusPage(page);
        return;
    }
    if (item->isVisible())
        item->forceActiveFocus(Qt::PopupFocusReason);
}
