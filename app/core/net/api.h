#pragma once

#include "core/net/api_exception.h"
#include "core/records/server_info.h"

#include <QJsonValue>
#include <QObject>
#include <QUrl>
#include <QCoroTask>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// A request body: a JSON object that keeps its keys in the order they were
// set. Building or reading one needs core/net/json_body.h.
using JsonBody = nlohmann::ordered_json;

// One server's API client. Every request goes through get/post/put/patch/
// del with a path that begins with exactly one "/"; the answer is the
// decoded JSON value (scalars included), the body's text when it is not
// JSON, or none when the body is empty. Failures are ApiException.
//
// Made with create() (or linked() for a linked server) and held by shared
// pointer: a request in flight keeps its Api alive.
class Api : public QObject, public std::enable_shared_from_this<Api>
{
    Q_OBJECT

public:
    using Client = std::shared_ptr<QNetworkAccessManager>;
    using Answer = std::optional<QJsonValue>;

    static std::shared_ptr<Api> create(const QString &base, std::optional<QString> token,
                                       Client client = {});
    // A linked server's client: its base URL is always the main Api's
    // current one, every "/api/" path that is not already under
    // "/api/federation/" goes under "/api/federation/<server id>", the token
    // is the main Api's at this moment (copied once), and the HTTP client is
    // the main Api's. Throws MalformedAnswer for an id that cannot stand in
    // a path.
    static std::shared_ptr<Api> linked(std::shared_ptr<Api> main, const QString &serverId);
    ~Api() override;

    std::shared_ptr<Api> parentApi() const { return m_parent; }
    QString prefix() const { return m_prefix; }
    QString base() const { return m_base; }
    // Moves the server in place; requests built afterwards use the new one.
    void setBase(const QString &base);
    QString baseUrl() const;
    std::optional<QString> token() const { return m_token; }
    void setToken(std::optional<QString> token);
    Client client() const { return m_client; }

    QCoro::Task<Answer> get(QString path);
    // Without a body: an empty object.
    QCoro::Task<Answer> post(QString path);
    QCoro::Task<Answer> post(QString path, JsonBody body);
    QCoro::Task<Answer> put(QString path, JsonBody body);
    QCoro::Task<Answer> patch(QString path, JsonBody body);
    QCoro::Task<Answer> del(QString path);
    // A GET whose answer is the body as it came, undecoded (an answer whose
    // key order matters is read with JsonBody); failures as get().
    QCoro::Task<QByteArray> getBody(QString path);

    // The absolute address of a path: base URL, the linked-server prefix for
    // "/api/" paths that are not already federated, then the path. Throws
    // std::invalid_argument unless the path begins with exactly one "/", and
    // MalformedAnswer for a path with a "." or ".." segment (the network
    // layer would fold it into another address).
    QString url(const QString &path) const;
    QUrl uri(const QString &path) const;
    // The bearer header, or nothing while signed out (or while the token
    // is not one that may stand in a header).
    QList<QPair<QByteArray, QByteArray>> authHeaders() const;
    // Whether an address has the base URL's own scheme, host and port: only
    // such addresses may receive the authorization header.
    bool isOwnOrigin(const QUrl &address) const;

    // Whether a server of this kind answers at the address.
    static QCoro::Task<std::optional<ServerInfo>> probe(QString address,
                                                        std::chrono::milliseconds timeout
                                                        = std::chrono::milliseconds(3000));
    static QString normalizeAddress(const QString &typed);
    static bool isHomeAddress(const QString &address);
    // An id or code as one percent-encoded path segment; "", ".", "..",
    // and "null" are malformed.
    static QString segment(const QString &id);
    // Whether a path (its query and fragment aside) has a "." or ".."
    // segment, also percent-encoded.
    static bool hasDotSegment(const QString &path);
    // Whether a token may be stored and sent: printable ASCII without
    // blanks (0x21 to 0x7E), at least one character.
    static bool isUsableToken(const QString &token);
    // A value for a query string, encoded as a form component: a blank
    // becomes "+", every other character but letters, digits and "-._~" is
    // percent-encoded from its UTF-8 bytes.
    static QString queryValue(const QString &value);
    // The decoded body: JSON of any kind, else the text itself.
    static QJsonValue tryJson(const QByteArray &body);

    // Process-wide: the HTTP client of each main Api and of the probe.
    static std::function<QNetworkAccessManager *()> clientFactory;
    static std::function<void()> onScreenTime;
    static std::function<void(std::optional<QString>)> onStoppedByAdmin;
    static std::function<QCoro::Task<bool>()> onNetworkError;
    static std::function<void(bool home, bool proxy)> onNetworkHint;
    // How long a request waits for the answer's status and headers.
    static std::chrono::milliseconds requestTimeout;
    // How long a transfer may go without a byte moving before it counts as
    // broken (server answers and artwork alike).
    static std::chrono::milliseconds transferIdleTimeout;
    // The largest answer body taken; a longer one is malformed and never
    // parsed.
    static qint64 maxAnswerBytes;
    // From this length on, an answer body is decoded on a worker thread
    // (tryJson is a pure function of the bytes), so a long one never holds
    // the window.
    static qint64 offThreadBytes;

protected:
    Api(QString base, std::optional<QString> token, Client client);

    std::shared_ptr<Api> m_parent;
    QString m_prefix;

private:
    // `raw`, when given, receives the answer's body as it came.
    QCoro::Task<Answer> send(QByteArray method, QString path, std::optional<QByteArray> body,
                             std::shared_ptr<QByteArray> raw = {});
    QCoro::Task<Answer> sendOnce(QByteArray method, QString path, std::optional<QByteArray> body,
                                 std::shared_ptr<QByteArray> raw);
    static QByteArray encode(const JsonBody &body);
    // The body as tryJson reads it; a long one away from the GUI thread.
    static QCoro::Task<QJsonValue> decode(QByteArray body);

    QString m_base;
    std::optional<QString> m_token;
    Client m_client;
};

// Makes a client with the house settings: redirects never followed.
Api::Client makeApiClient();
