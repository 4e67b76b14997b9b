// The live player's recording of the channel on screen: the record key,
// the record button and the actions sheet.
#include "livetv/live_player_screen_state.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "core/records/json_reader.h"
#include "core/session/session.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "livetv/recordings/recordings.h"


void LivePlayerScreenState::toggleRecording()
{
    launch(toggle());
}

void LivePlayerScreenState::openActions()
{
    launch(actions());
}

// Offers one action in a sheet. The result has no value or another index when nothing was picked,
// so only option 0 leads to toggle(), which looks up the current channel again.
QCoro::Task<void> LivePlayerScreenState::actions()
{
    const auto entry = current();
    if (!entry)
        co_return;
    // The wording is fixed when the sheet opens.
    const bool recorded = entry->channel->recording.has_value();
    const L &l = L::of();
    const Guard page = standing();
    const QStringList options{l.text(recorded ? QStringLiteral("liveStopRecording") : QStringLiteral("liveRecordNow"))};
    const QStringList icons{recorded ? QStringLiteral("stop_circle") : QStringLiteral("fiber_manual_record")};
    const std::optional<int> choice = co_await DialogService::instance()->sheet(QString(), options, icons);
    // The sheet suspends this coroutine and the page may close meanwhile, so the guard is tested
    // before a member is used.
    if (choice == 0 && page)
        co_await toggle();
}

QCoro::Task<void> LivePlayerScreenState::toggle()
{
    Session *s = session();
    const auto entry = current();
    // busy() turns away a second press while a request is under way. It works because
    // setBusy(true) comes before the first suspension.
    if (busy() || !s || !s->api() || !entry)
        co_return;
    const std::shared_ptr<Api> api = s->api();
    // The shared pointers keep the server access and the channel alive through the request. A zap
    // meanwhile does not redirect the result: the mark lands on the channel that was asked for.
    const std::shared_ptr<LiveChannel> channel = entry->channel;
    const Guard page = standing();
    setBusy(true);
    const Attempt<void> done = co_await attempt(switchRecording(api, channel));
    if (done.failure) {
        const QString code = failureCode(done.failure);
        // The server records this channel already: learn which recording.
        if (code == QLatin1String("already_planned"))
            co_await refreshRecording(api, channel);
        MessageBar::instance().show(errorText(L::of(), code));
    }
    // From here on members are touched. The steps above use static helpers and held pointers, so
    // they can finish after the page has gone.
    if (!page)
        co_return;
    setBusy(false);
    // Besides raising the overlay, this emits currentChanged, which makes the views read the
    // recording mark again.
    showInfo();
}

QCoro::Task<void> LivePlayerScreenState::switchRecording(std::shared_ptr<Api> api,
                                                         std::shared_ptr<LiveChannel> channel)
{
    Recordings recordings(api);
    // The mark on the channel picks the direction and changes only after the server has answered.
    // A request that throws leaves it as it was, so the next press tries the same action again.
    if (!channel->recording) {
        const Recording started = co_await recordings.now(channel->id);
        channel->recording = started.id;
        MessageBar::instance().show(L::of().text(QStringLiteral("liveRecordingStarted")));
    } else {
        co_await recordings.stop(*channel->recording);
        channel->recording.reset();
        MessageBar::instance().show(L::of().text(QStringLiteral("liveRecordingStopped")));
    }
}

QCoro::Task<void> LivePlayerScreenState::refreshRecording(std::shared_ptr<Api> api,
                                                          std::shared_ptr<LiveChannel> channel)
{
    const Attempt<std::optional<QString>> recording = co_await attempt(recordingOf(api, channel->id));
    // A good answer that names no recording clears the mark.
    if (!recording.failure)
        channel->recording = *recording.value;
}

QCoro::Task<std::optional<QString>> LivePlayerScreenState::recordingOf(std::shared_ptr<Api> api, QString channelId)
{
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/live/channels/") + Api::segment(channelId));
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("channel"));
    co_return r.anyText(QStringLiteral("recording"));
}
