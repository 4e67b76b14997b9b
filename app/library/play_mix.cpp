/*
 * Turns the server's shuffle answer into playback in one pass: fetchMix asks for the ids and
 * checks each of them, and playMix opens the player with them. Failures leave fetchMix as
 * exceptions and are caught by attempt() in playMix, which decides between a message and silence.
 */
#include "library/play_mix.h"

#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "core/records/json_reader.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "playback/player_screen.h"

#include <QJsonArray>
#include <QPointer>

namespace {

// The ids of a shuffled mix of the library (of one artist).
QCoro::Task<QStringList> fetchMix(const QObject *context, QString libraryId, std::optional<QString> artist)
{
    const auto api = apiOf(context);
    QString path = QStringLiteral("/api/libraries/") + Api::segment(libraryId) + QStringLiteral("/shuffle");
    if (artist)
        path += QStringLiteral("?artist=") + Api::queryValue(*artist);
    const Api::Answer answer = co_await api->get(path);
    // An answer without a value becomes null, which passes the check below and yields an empty
    // list.
    const QJsonValue value = answer.value_or(QJsonValue());
    if (!value.isNull() && !value.isArray())
        throw MalformedAnswer(QStringLiteral("shuffle: not a list"));
    QStringList ids;
    for (const QJsonValue &id : value.toArray()) {
        const auto text = JsonReader::textForm(id, JsonReader::Length::Whole);
        if (!text || text->isEmpty())
            throw MalformedAnswer(QStringLiteral("shuffle: an id is not text"));
        ids.append(*text);
    }
    co_return ids;
}

} // namespace

QCoro::Task<void> playMix(const QObject *context, QString libraryId, std::optional<QString> artist)
{
    // The context may be destroyed during the waits below; the guard then reads null, and neither
    // a message nor the player comes up.
    QPointer<QObject> guard(const_cast<QObject *>(context));
    const Attempt<QStringList> mix = co_await attempt(fetchMix(context, libraryId, artist));
    if (mix.failure) {
        // A malformed answer plays nothing and says nothing.
        if (guard && !isMalformed(mix.failure))
            MessageBar::instance().showFailure(mix.failure);
        co_return;
    }
    QStringList ids = *mix.value;
    if (ids.isEmpty() || !guard)
        co_return;
    // A mix of a, b and c opens a and leaves b and c as the queue; a mix of one has an empty
    // queue.
    const QString first = ids.takeFirst();
    PlayerScreen::Options options;
    options.fromStart = true;
    options.queue = ids;
    co_await PlayerScreen::open(guard, first, options);
}
