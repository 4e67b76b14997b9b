#pragma once

#include <QCoroTask>
#include <QNetworkReply>
#include <chrono>
#include <functional>
#include <memory>

class BodyFile;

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

// Network-layer failures and a broken transfer, as opposed to the error
// codes that merely mirror an HTTP status.
inline bool isTransportError(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
           || error == QNetworkReply::ProtocolFailure;
}

// Waits until the reply has its status and headers (or has finished, with
// or without an error). Answers false when the time ran out first; the
// reply is then still running.
QCoro::Task<bool> waitForHeaders(QNetworkReply *reply, std::chrono::milliseconds timeout);
// Waits until the reply has finished; a zero timeout waits without limit.
QCoro::Task<bool> waitForFinished(QNetworkReply *reply, std::chrono::milliseconds timeout);

// How a body read ended: the reply finished (with or without an error), no
// byte arrived for the idle interval, or the body grew past its cap. The
// reply is still running in the last three cases; `Refused` is a sink's
// stop (streamBody).
enum class BodyEnd { Finished, Stalled, TooLarge, Refused };

struct ReplyBody
{
    QByteArray bytes;
    BodyEnd end = BodyEnd::Finished;
};

// Reads a reply to its end, taking each piece as it arrives so the body is
// held once. Gives up when nothing moves for `idle` (zero: no limit) or
// when the body passes `maxBytes` (zero: no cap); an announced length past
// the cap gives up at once. Before the headers are in, waiting for them
// counts as no progress.
QCoro::Task<ReplyBody> readBody(QNetworkReply *reply, std::chrono::milliseconds idle, qint64 maxBytes);

// Hands a reply's body to `file` piece by piece as it arrives, reading no
// more than the file has room for: while the file is behind, the body waits
// in the reply's read buffer (bound it with setReadBufferSize) and the
// network layer reads no further. `seen` sees each piece as it goes to the
// file. Ends once the reply finished and all of it was handed over (the
// file may still be writing: await its finish()). Gives up when neither the
// transfer nor the file moves for `idle` (zero: no limit), as readBody does,
// and stops (`Refused`) when the file failed or was cancelled.
QCoro::Task<BodyEnd> streamBody(QNetworkReply *reply, std::chrono::milliseconds idle, BodyFile *file,
                                std::function<void(const QByteArray &)> seen);
