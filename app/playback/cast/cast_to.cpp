/*
 * Takes the user from the player to the remote in one coroutine: the device dialog, the start
 * request, then the page change. The player can close during either wait, so the page is looked up
 * before the first one and checked again after each. Failures of the start request, a malformed
 * answer included, meet in one place and become a message; the dialog's own loading errors stay in
 * its picker.
 */
#include "playback/cast/cast_to.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "playback/cast/device_picker_state.h"
#include "core/net/json_body.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

// Whether the page stands on the navigator (a context outside any page,
// as in tests, counts while it exists).
bool stillShown(const QPointer<QQuickItem> &page, bool hadPage, const QPointer<QObject> &context)
{
    if (!context)
        return false;
    // A null page alone could mean "never had one" or "destroyed since"; hadPage, noted at the
    // start, tells the two apart.
    if (!hadPage)
        return true;
    Navigator *navigator = Navigator::instance();
    return page && navigator && navigator->pages().contains(page.data());
}

// Asks the server to start the cast on the device. Every failure passes.
QCoro::Task<CastStart> startCast(std::shared_ptr<Api> api, CastRequest request, QString deviceId)
{
    // The parameters are taken by value and so live in the coroutine's frame; the request is
    // needed again after the await, for the title.
    const JsonBody body = request.body(deviceId);
    const Api::Answer answer = co_await api->post(u"/api/cast/start"_s, body);
    co_return CastStart::fromAnswer(answer, request);
}

} // namespace

QCoro::Task<bool> castTo(const QObject *context, CastRequest request)
{
    // The raw context may dangle after a wait, so its life is followed through a QPointer, which
    // wants a non-const object.
    const QPointer<QObject> guard(const_cast<QObject *>(context));
    Navigator *navigator = Navigator::instance();
    const QPointer<QQuickItem> page = navigator ? navigator->pageOf(context) : nullptr;
    const bool hadPage = !page.isNull();
    // The server of the page that casts (its scope).
    const std::shared_ptr<Api> api = apiOf(context);

    auto *picker = new DevicePickerState(api);
    // Started before the dialog opens, so that the device request is already under way.
    picker->load();
    const QString kind = QString::fromLatin1(DevicePickerState::kind);
    const QVariantMap arguments{{u"title"_s, L::of().text(u"castPlayOnTv"_s)}};
    const QVariant chosen = co_await DialogService::instance()->open(kind, arguments, picker);
    // An invalid value is what the picker's cancel() gives.
    if (!chosen.isValid() || chosen.isNull() || !stillShown(page, hadPage, guard))
        co_return false;
    const QVariantMap device = chosen.toMap();
    const QString deviceId = device.value(u"id"_s).toString();
    const QString deviceName = device.value(u"name"_s).toString();

    // A cast the client cannot name (a malformed answer) cannot be driven
    // or ended.
    Attempt<CastStart> started = co_await attempt(startCast(api, request, deviceId));
    // Tested before the failure, so a player that is gone shows no message.
    if (!stillShown(page, hadPage, guard))
        co_return false;
    if (started.failure) {
        MessageBar::instance().show(castError(L::of(), failureCode(started.failure)));
        co_return false;
    }
    // The value is there, because the failure case has returned above.
    const CastStart start = std::move(*started.value);

    // The keys must match the property names of CastRemoteState.
    QVariantMap properties{
        {u"castId"_s, start.castId},
        {u"itemId"_s, request.itemId},
        {u"title"_s, start.title},
        {u"deviceName"_s, deviceName},
        {u"method"_s, start.method},
        {u"startSeconds"_s, request.startSeconds},
    };
    // Left out when unknown, so the remote keeps its unset duration until a status brings one.
    if (start.durationSeconds)
        properties.insert(u"durationSeconds"_s, *start.durationSeconds);
    const Navigator::Page remote = Navigator::Page::named(u"castRemote"_s, properties);
    // Nothing was awaited since the last check, so the context still exists here.
    if (hadPage)
        launch(navigator->replace(remote, context));
    else
        launch(navigator->push(remote, context));
    co_return true;
}
