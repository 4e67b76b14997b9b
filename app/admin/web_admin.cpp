/*
 * Builds the address of the web administration from the session's Api and hands it to the URL
 * opener channel, doing nothing while signed out.
 */
#include "admin/web_admin.h"

#include "core/nav/page_state.h"
#include "core/net/api.h"
#include "core/session/engine_link.h"
#include "core/session/session.h"
#include "kit/message_bar.h"
#include "l10n/l.h"

using namespace Qt::StringLiterals;

std::shared_ptr<Api> adminApi(const Session *session)
{
    return session ? session->api() : nullptr;
}

QCoro::Task<void> openWebAdmin(PageState *page)
{
    // Taken before the wait, since the page may be gone when the reply arrives; afterwards only
    // this guard is consulted.
    const PageState::Guard stands = page->standing();
    const std::shared_ptr<Api> api = adminApi(page->session());
    if (!api)
        co_return;
    const QString address = api->baseUrl() + u"/admin"_s;
    const orvelo::ChannelReply reply =
        co_await callChannel(QString::fromLatin1(channels::urlOpener), u"open"_s, address);
    if (reply.ok() && reply.value.toBool())
        co_return;
    if (stands)
        MessageBar::instance().show(L::of().text(u"adminWebFailed"_s));
}
