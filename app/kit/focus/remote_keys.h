#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QKeyEvent;
class QQmlEngine;

// The key sets of the remote-control model, shared by the focus model, the
// root view and pages that handle keys themselves.
//
// OK keys: Select, Enter (Qt::Key_Return), keypad Enter (Qt::Key_Enter) and
// the game controller's A button, which the game-controller layer posts as
// Select. Space is no OK key.
// Menu keys: the Context Menu key (Qt::Key_Menu) and the game controller's
// Y button, posted as Context Menu.
// Back keys: Go Back and Browser Back (both Qt::Key_Back) and Escape.
class RemoteKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QList<int> okKeys READ okKeyList CONSTANT)
    Q_PROPERTY(QList<int> menuKeys READ menuKeyList CONSTANT)

public:
    static RemoteKeys &instance();
    static RemoteKeys *create(QQmlEngine *, QJSEngine *);

    static bool isOkKey(int key);
    static bool isMenuKey(int key);
    // True only for the key-down of a back key: false for its key-up and
    // for key repeats.
    static bool isBackKey(const QKeyEvent &event);
    static bool isBackKey(int key, bool pressed, bool autoRepeat);

    static QList<int> okKeyList();
    static QList<int> menuKeyList();

    Q_INVOKABLE bool ok(int key) const { return isOkKey(key); }
    Q_INVOKABLE bool menu(int key) const { return isMenuKey(key); }
    // For a QML key handler: `event` is the KeyEvent of Keys.onPressed (a
    // key-down or a repeat). Call it from onPressed only; a key-up is never
    // a back key.
    Q_INVOKABLE bool isBackKey(const QVariant &event) const;

private:
    RemoteKeys() = default;
};
