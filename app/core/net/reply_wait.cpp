#include "core/net/reply_wait.h"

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

} // namespace

QCoro::Task<bool> waitForHeaders(QNetworkReply *reply, std::chrono::milliseconds timeout)
{
    return waitFor(reply, true, timeout);
}

QCoro::Task<bool> waitForFinished(QNetworkReply *reply, std::chrono::milliseconds timeout)
{
    return waitFor(reply, false, timeout);
}

#include "reply_wait.moc"
