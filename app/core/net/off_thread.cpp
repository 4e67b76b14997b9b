#include "core/net/off_thread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <algorithm>

QThreadPool *answerReaders()
{
    static QPointer<QThreadPool> workers;
    if (!workers) {
        // Owned by the application object, whose end waits for running work.
        workers = new QThreadPool(QCoreApplication::instance());
        workers->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    }
    return workers;
}
