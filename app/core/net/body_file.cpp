#include "core/net/body_file.h"

#include <QCoroSignal>
#include <QMetaObject>
#include <algorithm>

namespace {

// Fires `settled` once: when nothing waits to be written any more, or the
// writing failed. An awaited signal must fire once only: each firing queues
// a resumption of the awaiting code, and one that comes after the code went
// on resumes what is no longer there.
class WrittenWatch : public QObject
{
    Q_OBJECT

public:
    explicit WrittenWatch(BodyFile *file)
    {
        connect(file, &BodyFile::progressed, this, [this, file] {
            if (!m_done && (file->pending() == 0 || file->failed())) {
                m_done = true;
                Q_EMIT settled();
            }
        });
    }

Q_SIGNALS:
    void settled();

private:
    bool m_done = false;
};

} // namespace

BodyFile::BodyFile(QString path, qint64 ahead, Gate gate)
    : m_path(std::move(path)), m_ahead(std::max<qint64>(ahead, 1)), m_gate(std::move(gate)), m_file(m_path)
{
}

BodyFile::~BodyFile()
{
    cancel();
}

bool BodyFile::open()
{
    // Unbuffered: what the writing thread reports as written is in the file.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_error = m_file.errorString();
        return false;
    }
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_thread = std::thread([this] { run(); });
    return true;
}

QString BodyFile::errorString() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

qint64 BodyFile::room() const
{
    const std::lock_guard lock(m_mutex);
    if (m_failed || m_stopping || !m_thread.joinable())
        return 0;
    return std::max<qint64>(0, m_ahead - m_pending);
}

void BodyFile::write(QByteArray chunk)
{
    if (chunk.isEmpty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_failed || m_stopping)
            return;
        m_pending += chunk.size();
        m_queue.push_back(std::move(chunk));
    }
    m_wake.notify_one();
}

qint64 BodyFile::pending() const
{
    const std::lock_guard lock(m_mutex);
    return m_pending;
}

qint64 BodyFile::written() const
{
    const std::lock_guard lock(m_mutex);
    return m_written;
}

bool BodyFile::failed() const
{
    const std::lock_guard lock(m_mutex);
    return m_failed;
}

void BodyFile::cancel()
{
    bool failedBefore = false;
    {
        const std::lock_guard lock(m_mutex);
        failedBefore = m_failed;
        m_failed = true;
        m_queue.clear();
        m_pending = 0;
        if (m_error.isEmpty())
            m_error = QStringLiteral("cancelled");
    }
    stop();
    if (!failedBefore)
        Q_EMIT progressed();
}

QCoro::Task<bool> BodyFile::finish()
{
    // The writing thread writes out what is queued before it stops, so
    // stop() alone would leave the file whole too; but its join() would
    // then hold the GUI thread until up to `ahead` bytes reached the disk.
    // Awaiting the last chunk first keeps the window going meanwhile, and
    // the join() then only waits for a thread that is about to end.
    if (pending() > 0 && !failed()) {
        WrittenWatch watch(this);
        co_await qCoro(&watch, &WrittenWatch::settled);
    }
    stop();
    if (failed())
        co_return false;
    co_return m_file.error() == QFileDevice::NoError;
}

void BodyFile::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    if (m_file.isOpen()) {
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            m_error = m_file.errorString();
    }
}

void BodyFile::notify()
{
    // Queued to the GUI thread; dropped when the file went meanwhile (the
    // thread is joined before the object goes).
    QMetaObject::invokeMethod(this, [this] { Q_EMIT progressed(); }, Qt::QueuedConnection);
}

void BodyFile::run()
{
    for (;;) {
        QByteArray chunk;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_failed || !m_queue.empty(); });
            if (m_failed || m_queue.empty())
                return; // cancelled, failed, or stopping with nothing left
            chunk = m_queue.front();
        }
        bool ok = !m_gate || m_gate();
        if (ok)
            ok = m_file.write(chunk) == chunk.size();
        {
            const std::lock_guard lock(m_mutex);
            if (m_failed)
                return; // cancelled while the chunk was written
            if (!ok) {
                m_failed = true;
                m_error = m_file.errorString();
                m_queue.clear();
                m_pending = 0;
            } else {
                m_queue.pop_front();
                m_pending -= chunk.size();
                m_written += chunk.size();
            }
        }
        notify();
        if (!ok)
            return;
    }
}

#include "body_file.moc"
