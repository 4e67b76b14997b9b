#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QFile>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A download's body on its way to a file: chunks handed over on the GUI
// thread are written in order on a thread of the file's own, so a slow disk
// never holds up the window. At most `ahead` bytes wait to be written: the
// reader asks room() before it reads more from the network, and a transfer
// faster than the disk waits in the network layer's bounded buffer instead
// of piling up in memory.
class BodyFile : public QObject
{
    Q_OBJECT

public:
    // Runs on the writing thread before each chunk is written; false stops
    // the writing as a failure. Tests slow the disk down with it.
    using Gate = std::function<bool()>;

    static constexpr qint64 defaultAhead = 4 * 1024 * 1024;

    explicit BodyFile(QString path, qint64 ahead = defaultAhead, Gate gate = {});
    // Cancels (see cancel()).
    ~BodyFile() override;

    BodyFile(const BodyFile &) = delete;
    BodyFile &operator=(const BodyFile &) = delete;

    // Creates or truncates the file (owner read and write only) and starts
    // the writing thread; false with errorString() when it cannot.
    bool open();
    QString errorString() const;

    // GUI thread. How many bytes write() takes now without passing `ahead`:
    // none while the queue is full, after a failure or once cancelled.
    qint64 room() const;
    // GUI thread. Queues a chunk (room() bytes at most).
    void write(QByteArray chunk);
    // Bytes handed over and not yet written, and written so far.
    qint64 pending() const;
    qint64 written() const;
    // A write failed or the file was cancelled.
    bool failed() const;

    // GUI thread. Drops what waits, lets a chunk being written finish,
    // ends the writing thread and closes the file (it stays on disk); the
    // file counts as failed, and progressed() tells the first time.
    void cancel();
    // Waits until every chunk handed over is written, then closes the file;
    // the GUI thread goes on meanwhile. False when a write failed, the file
    // was cancelled meanwhile or closing failed.
    QCoro::Task<bool> finish();

Q_SIGNALS:
    // GUI thread: a chunk was written (room grew), or the writing failed.
    void progressed();

private:
    void run();
    void stop();
    void notify();

    const QString m_path;
    const qint64 m_ahead;
    const Gate m_gate;
    QFile m_file;
    QString m_error;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QByteArray> m_queue; // guarded by m_mutex
    qint64 m_pending = 0;           // guarded by m_mutex
    qint64 m_written = 0;           // guarded by m_mutex
    bool m_failed = false;          // guarded by m_mutex
    bool m_stopping = false;        // guarded by m_mutex
};
