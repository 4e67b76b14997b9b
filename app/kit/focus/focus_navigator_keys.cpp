// The navigator's key handling: the keys the window's elements leave
// unhandled, the ones taken before them, and activation by the OK keys.
#include "kit/focus/focus_navigator.h"

#include "kit/focus/focus_keeper.h"
#include "kit/focus/focus_node.h"
#include "kit/focus/remote_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

bool FocusNavigator::activate(QQuickItem *item)
{
    if (!item || !item->isEnabled())
        return false;
    // Toolkit buttons and combo boxes click the way their own Space key
    // does (checkable and exclusive buttons included).
    if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(item, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(item, &release);
        return true;
    }
    if (item->metaObject()->indexOfMethod("activate()") >= 0)
        return QMetaObject::invokeMethod(item, "activate");
    return false;
}

bool FocusNavigator::eventFilter(QObject *watched, QEvent *event)
{
    // Repeats of a held key come in marked as repeats, however the
    // platform sent them. Only the events the intake reads: a window being
    // destroyed still sends others, when it is a QQuickWindow no more.
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::WindowDeactivate:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        if (auto *window = qobject_cast<QQuickWindow *>(watched); window && m_intake.filter(window, event))
            return true;
        break;
    default:
        break;
    }
    // The user takes over: the focus stays where the user moves it.
    if (m_standIn && qobject_cast<QQuickWindow *>(watched)
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::TouchBegin))
        setStandIn(nullptr);
    // Keys released while another window had the keyboard send their
    // release there.
    if (event->type() == QEvent::WindowDeactivate) {
        if (auto *window = qobject_cast<QQuickWindow *>(watched))
            m_held.removeIf([window](const auto &held) { return held.value().window == window; });
        return false;
    }
    if (event->type() == QEvent::KeyRelease) {
        auto *window = qobject_cast<QQuickWindow *>(watched);
        return window && heldKey(window, static_cast<QKeyEvent *>(event));
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (auto *window = qobject_cast<QQuickWindow *>(watched))
        return heldKey(window, key) || beforeDelivery(window, key);
    // A key that no element took reaches the content item, or first a
    // dialog's item, which would keep it from going on.
    auto *item = qobject_cast<QQuickItem *>(watched);
    if (!item || !item->window())
        return false;
    if (item == item->window()->contentItem() && toRoot(item->window(), key))
        return true;
    if (item == item->window()->contentItem() || item->inherits("QQuickPopupItem"))
        return unhandled(item->window(), key);
    return false;
}

bool FocusNavigator::toRoot(QQuickWindow *window, QKeyEvent *event)
{
    // The focus stands outside the installed roots (nothing has it, or
    // only the window's own content item): the root's keys still work.
    const QQuickItem *focused = window->activeFocusItem();
    for (QQuickItem *root : std::as_const(m_roots)) {
        if (root->window() != window || (focused && (focused == root || root->isAncestorOf(focused))))
            continue;
        event->setAccepted(false);
        QCoreApplication::sendEvent(root, event);
        if (event->isAccepted())
            return true;
    }
    return false;
}

bool FocusNavigator::heldKey(QQuickWindow *window, QKeyEvent *event)
{
    const int key = event->key();
    if (!RemoteKeys::isOkKey(key) && key != Qt::Key_Space)
        return false;
    QQuickItem *focused = window->activeFocusItem();
    const bool typing = key == Qt::Key_Space && focused
                        && (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit"));
    if (event->type() == QEvent::KeyPress) {
        // Some platforms send a release before every repeat: the repeats
        // of both kinds are the same held key.
        if (event->isAutoRepeat())
            return !typing;
        // A key-down of a key still down from another element that still
        // shows (a menu opened over it as the key was held) is part of
        // that press. A release that never came (the element went away or
        // was hidden) holds nothing.
        const auto held = m_held.constFind(key);
        if (held != m_held.cend() && held->window == window && held->pressedOn != focused && held->pressedOn
            && held->pressedOn->window() == window && held->pressedOn->isVisible())
            return true;
        m_held.insert(key, {window, focused});
        return false;
    }
    if (event->isAutoRepeat())
        return !typing;
    // The release of a key that went down while another element had the
    // focus, or in another window, ends a press that belongs to nobody
    // here.
    const HeldKey held = m_held.take(key);
    return !typing && (held.window != window || held.pressedOn != focused);
}

bool FocusNavigator::beforeDelivery(QQuickWindow *window, QKeyEvent *event)
{
    // Dialogs and sheets keep the keys their elements leave: the default
    // bindings listen on the dialog's item too.
    for (QQuickItem *p = window->activeFocusItem(); p; p = p->parentItem()) {
        if (p->inherits("QQuickPopupItem") && !p->property("focusNavigatorInstalled").toBool()) {
            p->setProperty("focusNavigatorInstalled", true);
            p->installEventFilter(this);
        }
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // List and grid views would take the arrows for their own current
        // item; the arrows move the focus instead.
        for (QQuickItem *p = window->activeFocusItem(); p; p = p->parentItem()) {
            if (p != window->activeFocusItem() && p->property("keyNavigationEnabled").toBool())
                p->setProperty("keyNavigationEnabled", false);
        }
        return false;
    case Qt::Key_Tab:
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
            step(window, modifiers == Qt::NoModifier);
            return true;
        }
        return false;
    case Qt::Key_Backtab:
        if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
            step(window, false);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool FocusNavigator::unhandled(QQuickWindow *window, QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return false;
    QQuickItem *focused = window->activeFocusItem();
    switch (event->key()) {
    case Qt::Key_Up: moveIn(window, focused, Up); return true;
    case Qt::Key_Down: moveIn(window, focused, Down); return true;
    case Qt::Key_Left: moveIn(window, focused, Left); return true;
    case Qt::Key_Right: moveIn(window, focused, Right); return true;
    default:
        if (!RemoteKeys::isOkKey(event->key()) && event->key() != Qt::Key_Space)
            return false;
        // A held key's repeats never come this far (heldKey).
        return activate(focused);
    }
}
