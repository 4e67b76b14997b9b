/*
 * Runs the dialog that shows one title and can request it, and opens it on behalf of the rows. A
 * row calls requestFrom, which awaits askToRequest, and the value emitted with finished comes back
 * as the answer. Only a completed request answers with a RequestCandidate; close and moreInfo emit
 * an empty QVariant, which ends as no answer. What the dialog may do is decided by action, and
 * both sendRequest and moreInfo test it again before they act.
 */
#include "admin/requests/request_dialog_state.h"

#include "admin/requests/request_look.h"
#include "core/nav/dialog_service.h"
#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "core/session/session.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "library/open_item.h"
#include "core/net/json_body.h"

using namespace Qt::StringLiterals;

namespace {

// POST /api/requests: the request the server made of it.
QCoro::Task<MediaRequest> postRequest(std::shared_ptr<Api> api, bool isTv, qint64 tmdbId)
{
    JsonBody body = JsonBody::object();
    body["mediaType"] = isTv ? "tv" : "movie";
    body["tmdbId"] = tmdbId;
    const Api::Answer answer = co_await api->post(u"/api/requests"_s, std::move(body));
    // The dialog's answer is built from this object, so a reply without one is treated as a
    // failure.
    if (!answer || !answer->isObject())
        throw MalformedAnswer(u"the new request is not an object"_s);
    co_return MediaRequest::fromJson(answer->toObject());
}

} // namespace

RequestDialogState::RequestDialogState(RequestCandidate candidate, QObject *parent)
    : PageState(parent), m_candidate(std::move(candidate))
{
}

QString RequestDialogState::action() const
{
    // Being on the server comes first: with an item id the action is moreInfo even if the title
    // has a request status. Without an item id the status decides, so a title on the server with
    // neither can still be requested.
    if (m_candidate.onServer && m_candidate.itemId)
        return u"moreInfo"_s;
    if (!m_candidate.status)
        return u"request"_s;
    return QString();
}

QString RequestDialogState::statusLabel() const
{
    if (!m_candidate.status || m_candidate.onServer)
        return QString();
    return requestLook::statusLabel(L::of(), *m_candidate.status);
}

void RequestDialogState::request()
{
    launch(sendRequest());
}

QCoro::Task<void> RequestDialogState::sendRequest()
{
    // A second click during the POST stops at busy, so it does not send the title twice.
    if (busy() || action() != "request"_L1)
        co_return;
    Session *session = this->session();
    std::shared_ptr<Api> api = session ? session->api() : nullptr;
    if (!api)
        co_return;
    const Guard stands = standing();
    setBusy(true);
    // Lives in the coroutine frame, so the callback may fill it by reference during the await. The
    // dereference at the end relies on the callback having run whenever `sent` is true.
    std::optional<MediaRequest> made;
    const bool sent = co_await acting<MediaRequest>(
        postRequest(api, m_candidate.isTv, m_candidate.tmdbId), [&made](MediaRequest request) { made = request; },
        FailureTo::Error);
    // A closed dialog changes nothing; a refusal is its error line.
    if (!stands)
        co_return;
    setBusy(false);
    if (!sent)
        co_return;
    MessageBar::instance().show(L::of().text(u"requestDone"_s));
    Q_EMIT finished(QVariant::fromValue(m_candidate.requested(*made)));
}

void RequestDialogState::moreInfo()
{
    // This test also ensures that itemId has a value for the dereference below.
    if (action() != "moreInfo"_L1)
        return;
    // Copied before finished is emitted, since that signal ends the dialog and m_candidate belongs
    // to it.
    const RequestCandidate shown = m_candidate;
    Q_EMIT finished(QVariant());
    // The title stands on the session's own server.
    launch(Navigator::instance()->pushUnscoped(itemPage(u"item"_s, *shown.itemId, shown.title)));
}

QCoro::Task<std::optional<RequestCandidate>> askToRequest(RequestCandidate candidate)
{
    auto *model = new RequestDialogState(candidate);
    QVariantMap args;
    args.insert(u"title"_s, candidate.title);
    args.insert(u"candidate"_s, QVariant::fromValue(candidate));
    const QVariant answer = co_await DialogService::instance()->open(QString::fromLatin1(RequestDialogState::kind),
                                                                     args, model);
    // Tested by exact type because value() on an empty answer would give a default-made candidate
    // instead of none.
    if (answer.metaType() != QMetaType::fromType<RequestCandidate>())
        co_return std::nullopt;
    co_return answer.value<RequestCandidate>();
}

QCoro::Task<bool> requestFrom(PageState *owner, QList<RequestCandidate> *list, int index)
{
    if (index < 0 || index >= list->size())
        co_return false;
    // A copy, not a reference: the list can change while the dialog is open, and the comparison
    // below needs the title as it was picked.
    const RequestCandidate picked = list->at(index);
    const PageState::Guard stands = owner->standing();
    const std::optional<RequestCandidate> answer = co_await askToRequest(picked);
    // The guard is tested before `list` is touched again, because the list belongs to the owner
    // and goes with it.
    if (!stands || !answer)
        co_return false;
    // If the list shrank to 3 titles, index 4 is skipped. The kind is compared along with the
    // number, since a film and a show may share a tmdbId.
    if (index < list->size()) {
        const RequestCandidate &standing = list->at(index);
        if (standing.tmdbId == picked.tmdbId && standing.isTv == picked.isTv)
            (*list)[index] = *answer;
    }
    // Also true when the place was not updated, because the request itself was made.
    co_return true;
}
