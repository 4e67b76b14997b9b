#include "core/net/reply_wait.h"

#include "core/net/body_file.h"

#include <QCoroSignal>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace {

// Fires `settled` once: when the reply reaches the awaited point or the
// timer runs out.
class ReplyWatch : public QObject
{
    Q_OBJECT

public:
    ReplyWatch(QNetworkReply *reply, bool headersSuffice, std::chrono::milliseconds timeout)
    {
        connect(reply, &QNetworkReply::finished, this, [this] { settle(true); });
        if (headersSuffice)
            connect(reply, &QNetworkReply::metaDataChanged, this, [this] { settle(true); });
        connect(reply, &QObject::destroyed, this, [this] { settle(true); });
        if (timeout.count() > 0) {
            m_timer.setSingleShot(true);
            connect(&m_timer, &QTimer::timeout, this, [this] { settle(false); });
            m_timer.start(timeout);
        }
    }

Q_SIGNALS:
    void settled(bool inTime);

private:
    void settle(bool inTime)
    {
        if (m_done)
            return;
        m_done = true;
        m_timer.stop();
        m_inTime = inTime;
        Q_EMIT settled(inTime);
    }

public:
    bool m_done = false;
    bool m_inTime = false;

private:
    QTimer m_timer;
};

QCoro::Task<bool> waitFor(QNetworkReply *reply, bool headersSuffice, std::chrono::milliseconds timeout)
{
    if (reply->isFinished())
        co_return true;
    if (headersSuffice && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        co_return true;
    ReplyWatch watch(reply, headersSuffice, timeout);
    const auto inTime = co_await qCoro(&watch, &ReplyWatch::settled);
    co_return inTime;
}

// Takes a reply's body piece by piece and fires `settled` once: when the
// reply finishes, when nothing moved for the idle interval, when the body
// passes its cap, or when the file (if any) fails. Without a file the pieces
// gather in the body.
class BodyWatch : public QObject
{
    Q_OBJECT

public:
    using Seen = std::function<void(const QByteArray &)>;

    BodyWatch(QNetworkReply *reply, std::chrono::milliseconds idle, qint64 maxBytes, BodyFile *file = nullptr,
              Seen seen = {})
        : m_reply(reply), m_maxBytes(maxBytes), m_file(file), m_seen(std::move(seen))
    {
        connect(reply, &QIODevice::readyRead, this, [this] {
            restart();
            take();
        });
        connect(reply, &QNetworkReply::downloadProgress, this, [this] { restart(); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            restart();
            checkLength();
        });
        connect(reply, &QNetworkReply::finished, this, [this] {
            if (take() && drained())
                settle(BodyEnd::Finished);
        });
        if (m_file) {
            // The file made room, or failed: read on, or stop.
            connect(m_file, &BodyFile::progressed, this, [this] {
                restart();
                if (take() && drained())
                    settle(BodyEnd::Finished);
            });
        }
        connect(reply, &QObject::destroyed, this, [this] {
            m_reply = nullptr;
            settle(BodyEnd::Finished);
        });
        if (idle.count() > 0) {
            m_idle = idle;
            m_timer.setSingleShot(true);
            connect(&m_timer, &QTimer::timeout, this, [this] { settle(BodyEnd::Stalled); });
            m_timer.start(idle);
        }
    }

    // Reads what has arrived; false (and settled) once past the cap.
    bool take()
    {
        if (m_done || !m_reply)
            return !m_done;
        if (!checkLength())
            return false;
        if (m_file && m_file->failed()) {
            settle(BodyEnd::Refused);
            return false;
        }
        const qint64 available = m_reply->bytesAvailable();
        if (available <= 0)
            return true;
        if (m_maxBytes > 0 && m_body.bytes.size() + available > m_maxBytes) {
            settle(BodyEnd::TooLarge);
            return false;
        }
        if (!m_file) {
            m_body.bytes += m_reply->read(available);
            return true;
        }
        // No more than the file takes: the rest stays in the reply's
        // bounded buffer, and the network layer reads no further meanwhile.
        const qint64 room = std::min(available, m_file->room());
        if (room <= 0)
            return true;
        const QByteArray piece = m_reply->read(room);
        if (m_seen)
            m_seen(piece);
        m_file->write(piece);
        return true;
    }

    bool done() const { return m_done; }
    // The reply finished and all of it was taken (a broken transfer ends
    // at once, whatever it still holds).
    bool drained() const
    {
        if (!m_reply)
            return true;
        if (!m_reply->isFinished())
            return false;
        return m_reply->error() != QNetworkReply::NoError || m_reply->bytesAvailable() == 0;
    }
    ReplyBody result() { return std::move(m_body); }

Q_SIGNALS:
    void settled();

private:
    // Refuses an announced length past the cap before any of it is read,
    // and makes room for one that fits.
    bool checkLength()
    {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (m_maxBytes <= 0 || !length.isValid())
            return true;
        const qint64 announced = length.toLongLong();
        if (announced > m_maxBytes) {
            settle(BodyEnd::TooLarge);
            return false;
        }
        if (!m_file && announced > m_body.bytes.capacity())
            m_body.bytes.reserve(announced);
        return true;
    }

    void restart()
    {
        if (m_idle.count() > 0 && !m_done)
            m_timer.start(m_idle);
    }

    void settle(BodyEnd end)
    {
        if (m_done)
            return;
        m_done = true;
        m_timer.stop();
        m_body.end = end;
        Q_EMIT settled();
    }

    QNetworkReply *m_reply;
    qint64 m_maxBytes;
    BodyFile *m_file;
    Seen m_seen;
    std::chrono::milliseconds m_idle{0};
    QTimer m_timer;
    ReplyBody m_body;
    bool m_done = false;
};

} // namespace

QCoro::Task<ReplyBody> readBody(QNetworkReply *reply, std::chrono::milliseconds idle, qint64 maxBytes)
{
    BodyWatch watch(reply, idle, maxBytes);
    // What arrived before the watch began.
    if (watch.take() && reply->isFinished())
        co_return watch.result();
    if (!watch.done())
        co_await qCoro(&watch, &BodyWatch::settled);
    co_return watch.result();
}

QCoro::Task<BodyEnd> streamBody(QNetworkReply *reply, std::chrono::milliseconds idle, BodyFile *file,
                                std::function<void(const QByteArray &)> seen)
{
    BodyWatch watch(reply, idle, 0, file, std::move(seen));
    if (watch.take() && reply->isFinished() && watch.drained())
        co_return watch.result().end;
    if (!watch.done())
        co_await qCoro(&watch, &BodyWatch::settled);
    co_return watch.result().end;
}

QCoro::Task<bool> waitForHeaders(QNetworkReply *reply, std::chrono::milliseconds timeout)
{
    return waitFor(reply, true, timeout);
}

QCoro::Task<bool> waitForFinished(QNetworkReply *reply, std::chrono::milliseconds timeout)
{
    return waitFor(reply, false, timeout);
}

#include "reply_wait.moc"
