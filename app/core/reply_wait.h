#pragma once

#include <QCoroTask>
#include <chrono>

class QNetworkReply;

// Waits until the reply has its status and headers (or has finished, with
// or without an error). Answers false when the time ran out first; the
// reply is then still running.
QCoro::Task<bool> waitForHeaders(QNetworkReply *reply, std::chrono::milliseconds timeout);
// Waits until the reply has finished; a zero timeout waits without limit.
QCoro::Task<bool> waitForFinished(QNetworkReply *reply, std::chrono::milliseconds timeout);
