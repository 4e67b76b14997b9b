#pragma once

#include <QCoroTask>
#include <QNetworkReply>
#include <chrono>
#include <memory>

// Owns a reply: on release it stops listening, aborts a running transfer
// and deletes the reply later.
struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const
    {
        if (reply) {
            reply->disconnect();
            if (!reply->isFinished())
                reply->abort();
            reply->deleteLater();
        }
    }
};

using ReplyHandle = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// Waits until the reply has its status and headers (or has finished, with
// or without an error). Answers false when the time ran out first; the
// reply is then still running.
QCoro::Task<bool> waitForHeaders(QNetworkReply *reply, std::chrono::milliseconds timeout);
// Waits until the reply has finished; a zero timeout waits without limit.
QCoro::Task<bool> waitForFinished(QNetworkReply *reply, std::chrono::milliseconds timeout);
