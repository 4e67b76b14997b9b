/*
 * Turns a path and an optional JSON body into an HTTP exchange and the reply into a decoded value
 * or a typed exception. The verb methods go through send(), which runs sendOnce() and may run it a
 * second time when the network failed and the server has moved. sendOnce() builds the address and
 * headers, waits for the status, reads and decodes the body, then maps the status to a result or a
 * failure. Hooks, time limits and size limits are static and so shared by all instances, while a
 * linked instance asks its parent for the base URL at each request.
 */
#include "core/net/api.h"

#include "core/net/off_thread.h"
#include "core/net/origin.h"
#include "core/net/reply_wait.h"
#include "core/net/json_body.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <stdexcept>

using namespace std::chrono_literals;

// The manual policy is set here and again on each request, so that a 3xx status reaches sendOnce()
// and becomes an exception there.
std::function<QNetworkAccessManager *()> Api::clientFactory = [] {
    auto *client = new QNetworkAccessManager;
    client->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return client;
};
std::function<void()> Api::onScreenTime;
std::function<void(std::optional<QString>)> Api::onStoppedByAdmin;
std::function<QCoro::Task<bool>()> Api::onNetworkError;
std::function<void(bool, bool)> Api::onNetworkHint;
std::chrono::milliseconds Api::requestTimeout = 20s;
std::chrono::milliseconds Api::transferIdleTimeout = 20s;
qint64 Api::maxAnswerBytes = 32 * 1024 * 1024;
qint64 Api::offThreadBytes = 256 * 1024;

Api::Client makeApiClient()
{
    // The last owner may let go while the client is still delivering a signal, so its deletion
    // waits for the event loop.
    return Api::Client(Api::clientFactory(), [](QNetworkAccessManager *client) {
        client->deleteLater();
    });
}

Api::Api(QString base, std::optional<QString> token, Client client)
    : m_base(std::move(base)), m_token(std::move(token)), m_client(std::move(client))
{
    // linked() passes the main Api's client, so a new one is made only when the caller gave none.
    if (!m_client)
        m_client = makeApiClient();
}

Api::~Api() = default;

std::shared_ptr<Api> Api::create(const QString &base, std::optional<QString> token, Client client)
{
    // std::make_shared cannot reach the protected constructor. The shared pointer itself is
    // required, since send() calls shared_from_this().
    return std::shared_ptr<Api>(new Api(base, std::move(token), std::move(client)));
}

std::shared_ptr<Api> Api::linked(std::shared_ptr<Api> main, const QString &serverId)
{
    // Built first, so that an unusable id throws before an Api exists. The id "a b" gives
    // "/api/federation/a%20b".
    const QString prefix = QStringLiteral("/api/federation/") + segment(serverId);
    std::shared_ptr<Api> api(new Api(main->base(), main->token(), main->client()));
    // Moved only after the line above has read the base, token and client from it. Holding the
    // parent also keeps it alive as long as the linked Api.
    api->m_parent = std::move(main);
    api->m_prefix = prefix;
    return api;
}

void Api::setBase(const QString &base)
{
    m_base = base;
}

QString Api::baseUrl() const
{
    // Asking the parent each time lets a setBase() on the main Api reach its linked ones at once;
    // a linked Api's own m_base plays no part in its addresses.
    return m_parent ? m_parent->baseUrl() : m_base;
}

void Api::setToken(std::optional<QString> token)
{
    m_token = std::move(token);
}

QString Api::url(const QString &path) const
{
    // Neither this exception nor the next is an ApiException, so send() lets both pass without a
    // retry, and nothing has been sent yet.
    if (!path.startsWith(u'/') || path.startsWith(QLatin1String("//")))
        throw std::invalid_argument("a request path must begin with exactly one \"/\"");
    if (hasDotSegment(path))
        throw MalformedAnswer(QStringLiteral("a request path with a dot segment"));
    // The prefix goes before the whole path: with "/api/federation/s1", "/api/items" becomes
    // "/api/federation/s1/api/items", while "/img/a" and "/api/federation/x" stay as they are.
    const bool prefixed = !m_prefix.isEmpty() && path.startsWith(QLatin1String("/api/"))
                          && !path.startsWith(QLatin1String("/api/federation/"));
    return baseUrl() + (prefixed ? m_prefix : QString()) + path;
}

QUrl Api::uri(const QString &path) const
{
    return QUrl(url(path));
}

QList<QPair<QByteArray, QByteArray>> Api::authHeaders() const
{
    // An unusable token means a request without authorization, not an error. The check also makes
    // toLatin1() lossless and keeps line breaks out of the header.
    if (!m_token || !isUsableToken(*m_token))
        return {};
    return {{QByteArrayLiteral("Authorization"), "Bearer " + m_token->toLatin1()}};
}

bool Api::isOwnOrigin(const QUrl &address) const
{
    return sameOrigin(QUrl(baseUrl()), address);
}

QString Api::segment(const QString &id)
{
    // Percent-encoding leaves dots alone, so the dot names must be refused by hand. A slash needs
    // no such check: "a/b" becomes "a%2Fb" and stays one segment.
    if (id.isEmpty() || id == u'.' || id == QLatin1String("..") || id == QLatin1String("null"))
        throw MalformedAnswer(QStringLiteral("\"%1\" cannot stand in a path").arg(id));
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

bool Api::hasDotSegment(const QString &path)
{
    // Split first and decode each segment after, so "/a/%2e%2E/b" is caught just like "/a/../b".
    // Dots in a query or fragment do not count.
    const QString pathPart = path.section(u'?', 0, 0).section(u'#', 0, 0);
    for (const QString &segment : pathPart.split(u'/')) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == u'.' || decoded == QLatin1String(".."))
            return true;
    }
    return false;
}

bool Api::isUsableToken(const QString &token)
{
    if (token.isEmpty())
        return false;
    for (const QChar c : token) {
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

QString Api::queryValue(const QString &value)
{
    // Blanks are left out of the encoding and replaced afterwards; a typed plus is already "%2B"
    // by then, so the two stay distinct. "a b+c" gives "a+b%2Bc".
    return QString::fromLatin1(QUrl::toPercentEncoding(value, " ")).replace(u' ', u'+');
}

QJsonValue Api::tryJson(const QByteArray &body)
{
    // Objects and arrays parse in place. QJsonDocument takes nothing else:
    // any other text is wrapped in a list, and exactly one element counts.
    char first = 0;
    for (const char c : body) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            first = c;
            break;
        }
    }
    QJsonParseError error{};
    if (first == '{' || first == '[') {
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        if (error.error == QJsonParseError::NoError)
            return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    } else {
        // "true" is read as "[true]" and gives true; "1, 2" gives two elements and a blank body
        // gives none, so both fall through to plain text.
        const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]", &error);
        if (error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1)
            return doc.array().at(0);
    }
    return QJsonValue(QString::fromUtf8(body));
}

QCoro::Task<QJsonValue> Api::decode(QByteArray body)
{
    // With the default limit, 262143 bytes are decoded in place and 262144 go to the pool.
    if (body.size() < offThreadBytes)
        co_return tryJson(body);
    const QFuture<QJsonValue> decoding = runOnPool(answerReaders(), [body] { return tryJson(body); });
    co_return co_await decoding;
}

QByteArray Api::encode(const JsonBody &body)
{
    // dump() throws on a string that is not valid UTF-8. The verb methods are plain functions, so
    // that exception comes from the call itself, not from the awaited task.
    return QByteArray::fromStdString(body.dump());
}

QCoro::Task<Api::Answer> Api::get(QString path)
{
    return send("GET", std::move(path), std::nullopt);
}

QCoro::Task<Api::Answer> Api::post(QString path)
{
    return send("POST", std::move(path), encode(JsonBody::object()));
}

QCoro::Task<Api::Answer> Api::post(QString path, JsonBody body)
{
    return send("POST", std::move(path), encode(body));
}

QCoro::Task<Api::Answer> Api::put(QString path, JsonBody body)
{
    return send("PUT", std::move(path), encode(body));
}

QCoro::Task<Api::Answer> Api::patch(QString path, JsonBody body)
{
    return send("PATCH", std::move(path), encode(body));
}

QCoro::Task<Api::Answer> Api::del(QString path)
{
    return send("DELETE", std::move(path), std::nullopt);
}

QCoro::Task<QByteArray> Api::getBody(QString path)
{
    // Shared with the sendOnce() coroutine, which fills it only for a status below 300; any
    // failure throws before the return here. The decoded value is dropped.
    const auto raw = std::make_shared<QByteArray>();
    co_await send("GET", std::move(path), std::nullopt, raw);
    co_return *raw;
}

QCoro::Task<Api::Answer> Api::send(QByteArray method, QString path, std::optional<QByteArray> body,
                                   std::shared_ptr<QByteArray> raw)
{
    // The caller may drop its pointer while this coroutine is suspended; this copy keeps the
    // members valid until it ends.
    const auto self = shared_from_this();
    Answer answer;
    std::optional<ApiException> failure;
    try {
        answer = co_await sendOnce(method, path, body, raw);
    } catch (const ApiException &e) {
        // C++ allows no co_await inside a catch block, so the failure is carried out of it before
        // the hook is awaited. TransferFailed and MalformedAnswer are not caught and never lead to
        // a second try.
        failure = e;
    }
    if (!failure)
        co_return answer;
    // Only a failure without an answer qualifies; "tls" and every HTTP status go straight to the
    // caller.
    if (failure->status() != 0 || failure->error() != QLatin1String("network") || !onNetworkError)
        throw *failure;
    // Read before the hook runs, because the hook may change the base. The second try needs both
    // its yes and a different address, and its own failure is final, so a request is sent at most
    // twice.
    const QString before = baseUrl();
    const bool moved = co_await onNetworkError();
    if (moved && baseUrl() != before)
        co_return co_await sendOnce(method, path, body, raw);
    throw *failure;
}

QCoro::Task<Api::Answer> Api::sendOnce(QByteArray method, QString path, std::optional<QByteArray> body,
                                       std::shared_ptr<QByteArray> raw)
{
    const auto self = shared_from_this();
    QNetworkRequest request(uri(path));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    for (const auto &[name, value] : authHeaders())
        request.setRawHeader(name, value);
    if (method != "GET")
        request.setRawHeader("X-Kestrin-Request", "1");
    if (body)
        request.setRawHeader("Content-Type", "application/json");

    ReplyHandle reply(body ? m_client->sendCustomRequest(request, method, *body)
                           : m_client->sendCustomRequest(request, method));

    // Running out of time counts as "network", so send() may try again at another address.
    const bool inTime = co_await waitForHeaders(reply.get(), requestTimeout);
    if (!inTime)
        throw ApiException(0, QStringLiteral("network"));
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid()) {
        // No answer: wait for the reply to report why.
        co_await waitForFinished(reply.get(), requestTimeout);
        if (reply->error() == QNetworkReply::SslHandshakeFailedError)
            throw ApiException(0, QStringLiteral("tls"));
        throw ApiException(0, QStringLiteral("network"));
    }
    const int status = statusAttribute.toInt();

    // Reported before the body is read and the status judged, so error answers carry the hint too.
    if (reply->hasRawHeader("x-orvelo-network") && onNetworkHint) {
        const bool home = reply->rawHeader("x-orvelo-network") == "home";
        const bool proxy = reply->rawHeader("x-orvelo-route") == "proxy";
        onNetworkHint(home, proxy);
    }

    const ReplyBody answer = co_await readBody(reply.get(), transferIdleTimeout, maxAnswerBytes);
    if (answer.end == BodyEnd::TooLarge)
        throw MalformedAnswer(QStringLiteral("an answer larger than %1 bytes").arg(maxAnswerBytes));
    if (answer.end == BodyEnd::Stalled)
        throw TransferFailed(QStringLiteral("the answer stopped arriving"));
    // Qt sets an error for 4xx and 5xx answers as well, so a plain check for any error would hide
    // the server's own code, read further down.
    if (isTransportError(reply->error()))
        throw TransferFailed(reply->errorString());
    // (Awaited on a line of its own: GCC 12 mishandles an await inside a
    // conditional expression.)
    Answer value;
    if (!answer.bytes.isEmpty()) {
        QJsonValue decoded = co_await decode(answer.bytes);
        value = std::move(decoded);
    }
    if (raw && status < 300)
        *raw = answer.bytes;

    // A redirect is never followed, and its empty body is no result.
    if (status < 300)
        co_return value;
    if (status < 400)
        throw ApiException(status, QStringLiteral("http_%1").arg(status));

    // An empty, text or list body gives an empty object here, so a 502 with an HTML page ends as
    // "http_502".
    const QJsonObject object = value && value->isObject() ? value->toObject() : QJsonObject();
    const QJsonValue errorField = object.value(QStringLiteral("error"));
    const QString code = errorField.isString() ? errorField.toString()
                                               : QStringLiteral("http_%1").arg(status);
    // The hooks run in addition to the exception, which still reaches the caller.
    if (code == QLatin1String("screen_time") && onScreenTime)
        onScreenTime();
    if (code == QLatin1String("stopped_by_admin") && onStoppedByAdmin) {
        const QJsonValue message = object.value(QStringLiteral("message"));
        onStoppedByAdmin(message.isString() ? std::optional<QString>(message.toString()) : std::nullopt);
    }
    throw ApiException(status, code);
}

QCoro::Task<std::optional<ServerInfo>> Api::probe(QString address, std::chrono::milliseconds timeout)
{
    // One long-lived client serves every probe; it never carries a token.
    static QNetworkAccessManager *client = clientFactory();
    // The path is simply appended, so the address needs a scheme and no trailing slash, as
    // normalizeAddress() leaves a typed one.
    QNetworkRequest request(QUrl(address + QStringLiteral("/api/info")));
    if (!request.url().isValid())
        co_return std::nullopt;
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    ReplyHandle reply(client->get(request));
    if (!co_await waitForFinished(reply.get(), timeout))
        co_return std::nullopt;
    // A missing status reads as 0 and fails here too, as does a redirect.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200
        || isTransportError(reply->error()))
        co_return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        co_return std::nullopt;
    const QJsonValue version = doc.object().value(QStringLiteral("version"));
    if (version.isUndefined() || version.isNull())
        co_return std::nullopt;
    try {
        co_return ServerInfo::fromJson(doc.object());
    } catch (const MalformedAnswer &) {
        co_return std::nullopt;
    }
}

QString Api::normalizeAddress(const QString &typed)
{
    QString text = typed.trimmed();
    while (text.endsWith(u'/'))
        text.chop(1);
    if (text.isEmpty())
        return QString();
    if (text.contains(QLatin1String("://")))
        return text;
    const qsizetype slash = text.indexOf(u'/');
    const QString host = slash < 0 ? text : text.left(slash);
    const QString rest = slash < 0 ? QString() : text.mid(slash);
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}(:\\d+)?$"));
    const bool local = dotted.match(host).hasMatch() || host.startsWith(QLatin1String("localhost"));
    if (!local)
        return QStringLiteral("https://") + text;
    return QStringLiteral("http://") + host + (host.contains(u':') ? QString() : QStringLiteral(":8080"))
           + rest;
}

// The host of an address, lower case, without user, port or brackets;
// empty when there is none.
static QString hostOf(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return QString();
    QString rest = address;
    const qsizetype scheme = rest.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return QString();
    rest = rest.mid(scheme + 3);
    // The authority is cut off before the "@" search, so an "@" in the path or query is not taken
    // for the end of a user name.
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    QString authority = end < 0 ? rest : rest.left(end);
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0)
        authority = authority.mid(at + 1);
    // An IPv6 host has colons of its own and must be handled before the port is cut: "[::1]:8080"
    // gives "::1".
    if (authority.startsWith(u'['))
        return authority.mid(1, authority.indexOf(u']') - 1).toLower();
    const qsizetype colon = authority.indexOf(u':');
    return (colon < 0 ? authority : authority.left(colon)).toLower();
}

bool Api::isHomeAddress(const QString &address)
{
    const QString host = hostOf(address);
    if (host.isEmpty())
        return false;
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".local"))
        || host.endsWith(QLatin1String(".lan")))
        return true;
    // Only dotted IPv4 addresses get past this point and the number check below; an IPv6 host such
    // as "::1" has one part and is not a home address.
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    int n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = parts[i].toInt(&ok, 10);
        if (!ok)
            return false;
    }
    return n[0] == 10 || (n[0] == 172 && n[1] >= 16 && n[1] <= 31) || (n[0] == 192 && n[1] == 168)
           || n[0] == 127;
}
