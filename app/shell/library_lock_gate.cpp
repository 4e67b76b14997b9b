/*
 * Holds which of the two shows for a library, its page or the PIN pad. Two values carry this: the
 * lock state inside m_library says whether a lock exists at all, m_locked whether the pad shows
 * now. Whichever setter first brings a lock state fixes both; afterwards only unlocked() and
 * lock() move m_locked.
 */
#include "shell/library_lock_gate.h"

#include "core/nav/launch.h"
#include "core/nav/page_scope.h"
#include "core/net/api.h"

#include "core/net/attempt.h"

namespace {

// The Api and the id are taken by value, so they live in the coroutine's frame even if the gate
// goes during the request.
QCoro::Task<void> sendLock(std::shared_ptr<Api> api, QString library)
{
    if (!api)
        co_return;
    co_await api->post(QStringLiteral("/api/libraries/") + Api::segment(library) + QStringLiteral("/lock"));
}

} // namespace

LibraryLockGateState::LibraryLockGateState(QObject *parent) : PageState(parent) {}

void LibraryLockGateState::setQmlLibrary(const QVariant &value)
{
    if (const auto library = Library::fromVariant(value))
        setLibrary(*library);
}

void LibraryLockGateState::setLibrary(const Library &library)
{
    // After the first read the stored lock state outlives a new library value: with true stored, a
    // later library carrying false still reads true.
    const std::optional<bool> lock = m_lockRead ? m_library.locked : library.locked;
    m_library = library;
    m_library.locked = lock;
    if (!m_lockRead && library.locked) {
        m_lockRead = true;
        m_locked = *library.locked;
        Q_EMIT lockedChanged();
    }
    Q_EMIT libraryChanged();
}

QVariant LibraryLockGateState::lockState() const
{
    return m_library.locked ? QVariant(*m_library.locked) : QVariant::fromValue(nullptr);
}

void LibraryLockGateState::setLockState(const QVariant &state)
{
    if (m_lockRead)
        return;
    m_lockRead = true;
    // Null or any value that is not a bool means no lock, and still uses up the one read.
    if (state.metaType() == QMetaType::fromType<bool>()) {
        m_library.locked = state.toBool();
        m_locked = state.toBool();
    } else {
        m_library.locked.reset();
        m_locked = false;
    }
    Q_EMIT libraryChanged();
    Q_EMIT lockedChanged();
}

QVariant LibraryLockGateState::openLibrary() const
{
    Library open = m_library;
    if (open.locked)
        open.locked = false;
    return QVariant::fromValue(open);
}

void LibraryLockGateState::unlocked()
{
    m_locked = false;
    // The new count changes pageKey, for example from "open-0" to "open-1".
    ++m_opened;
    Q_EMIT lockedChanged();
}

void LibraryLockGateState::lockAgain()
{
    launch(lock());
}

QCoro::Task<void> LibraryLockGateState::lock()
{
    // Locked on this device whatever the server said.
    const Guard gate = standing();
    // The wait may outlast the gate, so members are touched again only after the guard is checked.
    co_await attempt(sendLock(maybeApi(), m_library.id));
    if (!gate)
        co_return;
    m_locked = true;
    Q_EMIT lockedChanged();
}
