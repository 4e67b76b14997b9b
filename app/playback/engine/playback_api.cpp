/*
 * Builds the playback requests, sends them through the shared Api and decodes the answers into
 * records. The calls differ mostly in what becomes of a failure: some pass it on, some swallow
 * refusals, and a problem report ignores whatever its sending throws. Coroutines keep their own
 * reference to the Api and read no member after their first wait, so a call under way does not
 * depend on this object. A session that start() cannot use is ended through namedSession(),
 * stopPath() and endQuietly(), which are static for the same reason.
 */
#include "playback/engine/playback_api.h"

#include "core/nav/launch.h"
#include "core/net/api_exception.h"
#include "core/net/attempt.h"
#include "core/records/json_reader.h"
#include "playback/engine/capabilities.h"
#include "core/net/json_body.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// A missing value becomes an explicit JSON null, so its key stays in the body. Text needs its own
// branch because it is converted to UTF-8 first.
template<typename T>
JsonBody orNull(const std::optional<T> &value)
{
    if (!value)
        return nullptr;
    if constexpr (std::is_same_v<T, QString>)
        return value->toStdString();
    else
        return *value;
}

// Treats an absent answer and one of another JSON type alike. `what` opens the error text, as in
// "stream start is not a JSON object".
QJsonObject answerObject(const Api::Answer &answer, const QString &what)
{
    if (!answer || !answer->isObject())
        throw MalformedAnswer(QStringLiteral("%1 is not a JSON object").arg(what));
    return answer->toObject();
}

} // namespace

PlaybackApi::PlaybackApi(std::shared_ptr<Api> api, DeviceProfile device)
    : m_api(std::move(api)), m_device(std::move(device))
{
}

QCoro::Task<PlaybackInfo> PlaybackApi::info(QString itemId)
{
    const QString path = QStringLiteral("/api/items/") + Api::segment(itemId) + QStringLiteral("/playback-info");
    const auto api = m_api;
    QJsonObject object = answerObject(co_await api->get(path), QStringLiteral("playback information"));
    // A non-empty prefix marks a linked server. The flag is overwritten before decoding, so
    // whatever that server claimed is lost.
    if (!api->prefix().isEmpty())
        object.insert(QStringLiteral("subtitleSearch"), false);
    co_return PlaybackInfo::fromJson(object);
}

// Only reads the request and the device name, so it can be called without sending anything. An
// unset audioIndex is sent as null, while switched-off subtitles are sent as an empty subtitleKey.
JsonBody PlaybackApi::startBody(const StreamRequest &request) const
{
    JsonBody body = JsonBody::object();
    body["itemId"] = request.itemId.toStdString();
    body["fileId"] = orNull(request.fileId);
    body["audioIndex"] = orNull(request.audioIndex);
    body["subtitleKey"] = request.subtitleKey.toStdString();
    body["startSeconds"] = request.startSeconds;
    body["maxHeight"] = orNull(request.maxHeight);
    body["maxBitrateKbps"] = orNull(request.maxBitrateKbps);
    body["capabilities"] = capabilities({.format = request.format,
                                         .height = request.height,
                                         .pictureSubtitles = request.pictureSubtitles,
                                         .without = request.without});
    body["device"] = m_device.name.toStdString();
    body["previousSessionId"] = orNull(request.previousSessionId);
    return body;
}

QCoro::Task<StreamStart> PlaybackApi::start(StreamRequest request)
{
    JsonBody body = startBody(request);
    const auto api = m_api;
    const Api::Answer answer = co_await api->post(QStringLiteral("/api/playback/start"), std::move(body));
    // The decoding failure is kept instead of thrown, because the raw answer must still be
    // searched for a session id before the caller hears of it.
    Attempt<StreamStart> stream =
        attemptNow([&] { return StreamStart::fromJson(answerObject(answer, QStringLiteral("stream start"))); });
    if (stream.failure) {
        // The server opened a session for an answer that is refused here:
        // nobody will play it, so it ends at once.
        if (const std::optional<QString> session = namedSession(answer); session && isMalformed(stream.failure))
            endQuietly(api, stopPath(*session));
        // The caller gets the decoding failure itself, whether or not a session was ended on the
        // way.
        std::rethrow_exception(stream.failure);
    }
    co_return std::move(*stream.value);
}

std::optional<QString> PlaybackApi::namedSession(const Api::Answer &answer)
{
    if (!answer || !answer->isObject())
        return std::nullopt;
    const std::optional<QString> id = JsonReader::textForm(answer->toObject().value(QLatin1String("sessionId")));
    // An empty id counts as no id, so callers need not test for it.
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

std::optional<QString> PlaybackApi::stopPath(const QString &sessionId)
{
    // None for an id that no request could name.
    return unlessMalformed([&] { return QStringLiteral("/api/playback/sessions/") + Api::segment(sessionId); });
}

namespace {

// Takes both parameters by value: nobody awaits this task, so its own frame must keep the Api and
// the path alive until the DELETE is done.
QCoro::Task<void> deleteIgnoringFailure(std::shared_ptr<Api> api, QString path)
{
    // Nobody waits for it: the server closes a forgotten session itself.
    co_await attempt(api->del(path));
}

} // namespace

// Accepts a missing path so that the result of stopPath() can be passed straight in.
void PlaybackApi::endQuietly(std::shared_ptr<Api> api, std::optional<QString> path)
{
    if (api && path)
        launch(deleteIgnoringFailure(std::move(api), std::move(*path)));
}

QCoro::Task<void> PlaybackApi::progress(QString itemId, QString state, QString method,
                                        double positionSeconds, double durationSeconds,
                                        std::optional<QString> quality)
{
    JsonBody body = JsonBody::object();
    body["itemId"] = itemId.toStdString();
    body["positionSeconds"] = positionSeconds;
    body["durationSeconds"] = durationSeconds;
    body["state"] = state.toStdString();
    body["method"] = method.toStdString();
    body["device"] = m_device.name.toStdString();
    // Unlike the unset values of a stream start, a missing quality leaves its key out instead of
    // sending null.
    if (quality)
        body["quality"] = quality->toStdString();
    const auto api = m_api;
    co_await unlessRefused(api->post(QStringLiteral("/api/progress"), std::move(body)));
}

QCoro::Task<void> PlaybackApi::stop(QString sessionId)
{
    // The path is worked out before anything is sent, so an id such as ".." ends the call quietly
    // here.
    const std::optional<QString> path = stopPath(sessionId);
    if (!path)
        co_return;
    const auto api = m_api;
    co_await unlessRefused(api->del(*path));
}

namespace {

// A coroutine of its own so that encoding the id, the request and the decoding all fail inside one
// task, which next() can then judge as a whole. An id that cannot stand in a path therefore also
// ends as "no next item".
QCoro::Task<std::optional<MediaCard>> readNext(std::shared_ptr<Api> api, QString id)
{
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/items/") + Api::segment(id));
    const QJsonValue next = answerObject(answer, QStringLiteral("item")).value(QLatin1String("next"));
    // Covers both a missing "next" and a null one, which are normal answers and no error.
    if (!next.isObject())
        co_return std::nullopt;
    co_return MediaCard::fromJson(next.toObject());
}

} // namespace

QCoro::Task<std::optional<MediaCard>> PlaybackApi::next(QString id)
{
    // A refusal, an answer without the record's shape or a broken transfer
    // names no next item; anything else reaches the caller.
    Attempt<std::optional<MediaCard>> got = co_await attempt(readNext(m_api, std::move(id)));
    if (!got.failure)
        co_return std::move(*got.value);
    if (!isRefusal(got.failure) && !isMalformed(got.failure) && failureCode(got.failure) != u"network")
        std::rethrow_exception(got.failure);
    co_return std::nullopt;
}

QCoro::Task<void> PlaybackApi::reportProblem(JsonBody report)
{
    const auto api = m_api;
    // Returns before the body is touched, so a report for a linked server is dropped without a
    // trace.
    if (!api->prefix().isEmpty())
        co_return;
    // Keys can only be set on an object. A report of any other type is replaced by an empty one,
    // and the device's details are still sent.
    if (!report.is_object())
        report = JsonBody::object();
    // The device's own keys come last, whatever the report held under them.
    for (const char *key : {"device", "platform", "appVersion"})
        report.erase(std::string(key));
    report["device"] = m_device.name.toStdString();
    report["platform"] = m_device.platform.toStdString();
    report["appVersion"] = m_device.version.toStdString();
    try {
        co_await api->post(QStringLiteral("/api/playback/problems"), std::move(report));
    } catch (...) {
        // A report never disturbs playback.
    }
}

QCoro::Task<QList<SubtitleHit>> PlaybackApi::searchSubtitles(QString fileId, QString language)
{
    const QString path = QStringLiteral("/api/files/") + Api::segment(fileId)
        + QStringLiteral("/subtitles/search?language=") + Api::queryValue(language);
    const auto api = m_api;
    const Api::Answer answer = co_await api->get(path);
    QList<SubtitleHit> hits;
    // No answer or a JSON null means that nothing was found and gives an empty list; any other
    // type that is not a list is an error.
    if (!answer || answer->isNull())
        co_return hits;
    if (!answer->isArray())
        throw MalformedAnswer(QStringLiteral("subtitle search: not a list"));
    for (const QJsonValue &element : answer->toArray()) {
        // One bad element fails the whole search: the hits gathered before it are not returned.
        if (!element.isObject())
            throw MalformedAnswer(QStringLiteral("subtitle search: an element is not an object"));
        hits.append(SubtitleHit::fromJson(element.toObject()));
    }
    co_return hits;
}

QCoro::Task<SubtitleInfo> PlaybackApi::downloadSubtitle(QString fileId, SubtitleHit hit)
{
    const QString path = QStringLiteral("/api/files/") + Api::segment(fileId) + QStringLiteral("/subtitles/download");
    JsonBody body = JsonBody::object();
    // Not the id in the path: this one comes from the search hit and says what to fetch, while the
    // path names the file that receives the subtitle.
    body["fileId"] = hit.fileId;
    body["language"] = hit.language.toStdString();
    body["hearingImpaired"] = hit.hearingImpaired;
    body["release"] = hit.release.toStdString();
    const auto api = m_api;
    const Api::Answer answer = co_await api->post(path, std::move(body));
    co_return SubtitleInfo::fromJson(answerObject(answer, QStringLiteral("subtitle")));
}
