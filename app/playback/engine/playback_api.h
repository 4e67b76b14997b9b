#pragma once

#include "core/net/api.h"
#include "core/records/media_card.h"
#include "core/records/request_records.h"
#include "core/style/device_profile.h"
#include "playback/engine/playback_records.h"

#include <QCoroTask>
#include <QSet>
#include <memory>
#include <optional>

// What a stream start asks for: the body's values, then what goes into the
// capability description.
struct StreamRequest
{
    QString itemId;
    std::optional<QString> fileId;
    std::optional<int> audioIndex;
    QString subtitleKey; // empty: subtitles off
    double startSeconds = 0;
    std::optional<int> maxHeight;
    std::optional<int> maxBitrateKbps;
    std::optional<QString> previousSessionId;
    // The file's video format and height, 0 without a file.
    std::optional<QString> format;
    int height = 0;
    bool pictureSubtitles = false;
    // Video formats this player asks not to receive.
    QSet<QString> without;
};

// The playback requests of one server (the session's or a linked one's).
// Ids go into paths as one encoded segment; an id that cannot stand in a
// path ("", ".", "..", "null") is a malformed answer, except where a call
// says otherwise. Calls hold no state and may overlap.
class PlaybackApi
{
public:
    PlaybackApi(std::shared_ptr<Api> api, DeviceProfile device);

    // The item's playback information. A linked server never offers the
    // subtitle search. Every failure reaches the caller.
    QCoro::Task<PlaybackInfo> info(QString itemId);
    // Sets up a stream. Every failure reaches the caller; an answer refused
    // as malformed that still names a session id has that session ended
    // first (not awaited, its failure ignored).
    QCoro::Task<StreamStart> start(StreamRequest request);
    // Reports the position; a refused or unsent report (ApiException) is
    // swallowed, anything else reaches the caller.
    QCoro::Task<void> progress(QString itemId, QString state, QString method, double positionSeconds,
                               double durationSeconds, std::optional<QString> quality = {});
    // Ends a stream session. An ApiException is swallowed; a session id
    // that cannot stand in a path sends nothing.
    QCoro::Task<void> stop(QString sessionId);
    // The item to play after `id` (the next episode of a show or a season):
    // the "next" card of the item's answer, or none when it has none, when
    // the request fails or the answer does not decode.
    QCoro::Task<std::optional<MediaCard>> next(QString id);
    // Sends a problem report with the device's name, platform and version
    // (overwriting keys of those names). Never sent to a linked server;
    // every failure is swallowed.
    QCoro::Task<void> reportProblem(JsonBody report);
    // Online subtitles for a file in a language. Every failure reaches the
    // caller.
    QCoro::Task<QList<SubtitleHit>> searchSubtitles(QString fileId, QString language);
    // Fetches a found subtitle onto the server; the answer is the new
    // subtitle of the file. Every failure reaches the caller.
    QCoro::Task<SubtitleInfo> downloadSubtitle(QString fileId, SubtitleHit hit);

    // The body of a stream start, keys in the server's order, none as null.
    JsonBody startBody(const StreamRequest &request) const;

    // For the players' refused answers (a stream start, a live tune): the
    // "sessionId" that an answer object names, in its text form, or none.
    static std::optional<QString> namedSession(const Api::Answer &answer);
    // The path that ends a stream session; none for an id that cannot
    // stand in a path.
    static std::optional<QString> stopPath(const QString &sessionId);
    // Sends a DELETE of `path` without waiting; whatever becomes of it is
    // ignored. Nothing for no path.
    static void endQuietly(std::shared_ptr<Api> api, std::optional<QString> path);

private:
    std::shared_ptr<Api> m_api;
    DeviceProfile m_device;
};
