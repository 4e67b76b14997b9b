#pragma once

#include "core/nav/page_state.h"
#include "core/records/library.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The lock in front of a library's page: whether the PIN pad shows, how
// often the library was opened on this gate (every unlock makes a fresh
// page, keyed "open-<count>"), and the action that locks it again.
//
// The lock state is read once, from the first value given: a later one
// changes nothing.
class LibraryLockGateState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // A Library (its lock state as `lockState`).
    Q_PROPERTY(QVariant library READ qmlLibrary WRITE setQmlLibrary NOTIFY libraryChanged)
    // null: the library has no lock; true: locked here; false: open here.
    Q_PROPERTY(QVariant lockState READ lockState WRITE setLockState NOTIFY libraryChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(int opened READ opened NOTIFY lockedChanged)
    Q_PROPERTY(QString pageKey READ pageKey NOTIFY lockedChanged)
    Q_PROPERTY(bool hasLock READ hasLock NOTIFY libraryChanged)
    // The library the page gets: for a library with a lock, a copy that
    // reads as open.
    Q_PROPERTY(QVariant openLibrary READ openLibrary NOTIFY libraryChanged)

public:
    explicit LibraryLockGateState(QObject *parent = nullptr);

    QVariant qmlLibrary() const { return QVariant::fromValue(m_library); }
    void setQmlLibrary(const QVariant &library);
    void setLibrary(const Library &library);
    QVariant lockState() const;
    void setLockState(const QVariant &state);
    bool locked() const { return m_locked; }
    int opened() const { return m_opened; }
    QString pageKey() const { return QStringLiteral("open-") + QString::number(m_opened); }
    bool hasLock() const { return m_library.locked.has_value(); }
    QVariant openLibrary() const;

    // The PIN was right: the page shows, built afresh.
    Q_INVOKABLE void unlocked();
    // Asks the server to lock the library again; the pad shows whatever
    // it answered.
    Q_INVOKABLE void lockAgain();

Q_SIGNALS:
    void libraryChanged();
    void lockedChanged();

private:
    QCoro::Task<void> lock();

    Library m_library;
    bool m_lockRead = false;
    bool m_locked = false;
    int m_opened = 0;
};
