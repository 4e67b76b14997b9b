/*
 * Opens the latch once and posts one queued call per waiter to the application object, so none
 * resumes inside release() itself.
 */
#include "playback/engine/latch.h"

#include <QCoreApplication>

void Latch::release()
{
    if (m_open)
        return;
    m_open = true;
    auto pending = std::move(m_waiters);
    m_waiters.clear();
    auto *app = QCoreApplication::instance();
    for (auto handle : pending) {
        if (app)
            QMetaObject::invokeMethod(app, [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
}
