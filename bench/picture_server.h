/*
 * Keeps the socket work on one thread, which the object itself moves to, while the caller only
 * starts it, reads the request count and destroys it. Each connection gathers its bytes until a
 * request head is complete, hands that head to the picker and writes back what it returns. start()
 * has to run before any request and before destruction.
 */
#pragma once

// A bare HTTP server on its own thread for the benchmarks: it answers every
// request at once with the body that `answer` picks from the request's head,
// so the figures measure the client and not the server.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

class PictureServer : public QObject
{
public:
    using Picker = std::function<const QByteArray &(const QByteArray &head)>;

    explicit PictureServer(Picker answer) : m_answer(std::move(answer)) {}
    // The server and the sockets it owns must be deleted on their own thread, while its event loop
    // still runs; only then may the thread quit.
    ~PictureServer() override
    {
        QMetaObject::invokeMethod(this, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // A complete "200 OK" answer carrying a JPEG body.
    static QByteArray jpegAnswer(const QByteArray &body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " + QByteArray::number(body.size())
               + "\r\n\r\n" + body;
    }

    // Returns the port chosen by the system, or 0 when listening fails. Blocking until the call
    // has run keeps the reference to port valid.
    quint16 start()
    {
        m_thread.start();
        moveToThread(&m_thread);
        quint16 port = 0;
        QMetaObject::invokeMethod(
            this,
            [this, &port] {
                m_server = new QTcpServer;
                QObject::connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
                if (m_server->listen(QHostAddress::LocalHost))
                    port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
        return port;
    }
    int requests() const { return m_requests.load(); }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            auto pending = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending] {
                pending->append(socket->readAll());
                qsizetype end;
                // One read may hold part of a head or several: two complete requests get two
                // answers, and an unfinished one waits in pending. Request bodies are not skipped,
                // so requests must have none.
                while ((end = pending->indexOf("\r\n\r\n")) >= 0) {
                    const QByteArray head = pending->left(end);
                    pending->remove(0, end + 4);
                    ++m_requests;
                    // The picker runs on the server thread and returns a reference, so its answer
                    // must outlive the call and include the status line and headers.
                    socket->write(m_answer(head));
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    Picker m_answer;
    QThread m_thread;
    QTcpServer *m_server = nullptr;
    std::atomic<int> m_requests{0};
};
