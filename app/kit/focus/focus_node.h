#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A handle on one focusable element that a page keeps so it can move the
// focus there. The element attaches itself (`item`); a focus request made
// while no element is attached, or while it is not yet in a window, shown
// and enabled (a screen under the screen-time block is not), stays pending
// and is carried out as soon as it is. A request never takes the focus
// from an open dialog that holds it (unless the element is in it): it
// waits until the dialog lets the focus go.
class FocusNode : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString debugLabel READ debugLabel WRITE setDebugLabel NOTIFY debugLabelChanged)
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool hasFocus READ hasFocus NOTIFY hasFocusChanged)
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)

public:
    explicit FocusNode(QObject *parent = nullptr);

    QString debugLabel() const { return m_debugLabel; }
    void setDebugLabel(const QString &label);
    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    bool hasFocus() const { return m_item && m_item->hasActiveFocus(); }
    bool pending() const { return m_pending; }

    // Gives the element the active focus now, or as soon as it is built
    // and shown.
    Q_INVOKABLE void requestFocus();
    // The element's first focus (a page's or row's own), asked for only
    // when the navigator allows it (`FocusNavigator::mayAutofocus`); one
    // that waits (a dialog holds the focus, the element is not shown yet)
    // is asked again when its turn comes, and dropped when the focus is
    // being put back where it stood meanwhile.
    Q_INVOKABLE void requestFirstFocus();
    // Drops a pending request.
    Q_INVOKABLE void cancelRequest();

Q_SIGNALS:
    void debugLabelChanged();
    void itemChanged();
    void hasFocusChanged();
    void pendingChanged();

private:
    bool ready() const;
    bool heldByDialog() const;
    void setPending(bool pending);
    void tryPending();
    // Gives the pending request its focus, or drops a first focus that the
    // navigator no longer allows.
    void grant();

    QString m_debugLabel;
    QPointer<QQuickItem> m_item;
    bool m_pending = false;
    // The pending request is a first focus (requestFirstFocus).
    bool m_first = false;
    // That first focus waited while a dialog held the focus.
    bool m_waitedForDialog = false;
    bool m_hadFocus = false;
    QList<QMetaObject::Connection> m_itemConnections;
    QMetaObject::Connection m_focusWatch;
};
