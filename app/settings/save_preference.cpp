/*
 * Wraps the value in an object under its key and sends it through the page's session; without a
 * session it answers false at once.
 */
#include "settings/save_preference.h"

#include "core/nav/page_state.h"
#include "core/session/session.h"
#include "core/net/json_body.h"

QCoro::Task<bool> savePreference(PageState *page, QString key, JsonBody value)
{
    Session *session = page->session();
    if (!session)
        co_return false;
    JsonBody body = JsonBody::object();
    body[key.toStdString()] = std::move(value);
    const bool saved = co_await page->acting(session->setPreferences(std::move(body)));
    co_return saved;
}
