/*
 * Runs two account dialogs as coroutines that a page starts: approving a device by its
 * quick-connect code, and changing the password. The approval goes through typing the code,
 * looking the device up, confirming it by name and posting the approval, and stops quietly when a
 * step yields nothing. Both take a guard on the page before their first wait, since the page may
 * be gone when a dialog closes.
 */
#include "settings/account_actions.h"

#include "core/nav/dialog_service.h"
#include "core/nav/page_state.h"
#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "core/session/session.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "settings/password_dialog_state.h"
#include "core/net/json_body.h"

namespace {

// The device that waits for a quick-connect code's approval.
struct WaitingDevice
{
    // Fills the question and the closing message; the other two fields make up the details line.
    QString name;
    QString platform;
    QString appVersion;
};

// GET /api/quick-connect/<code>; an answer that is no object is malformed.
QCoro::Task<WaitingDevice> lookUpDevice(std::shared_ptr<Api> api, QString code)
{
    // The code is typed by the user, so it is made into one path segment before it joins the
    // address.
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/quick-connect/") + Api::segment(code));
    if (!answer || !answer->isObject())
        throw MalformedAnswer(QStringLiteral("a quick-connect device that is not an object"));
    const JsonReader reader(*answer, QStringLiteral("quick-connect device"));
    co_return WaitingDevice{reader.text(QStringLiteral("name"), QString()),
                            reader.text(QStringLiteral("platform"), QString()),
                            reader.text(QStringLiteral("appVersion"), QString())};
}

} // namespace

QCoro::Task<void> approveCode(PageState *page)
{
    MessageBar &bar = MessageBar::instance();
    // Read before the first wait and used at the very end, where it decides whether the outcome is
    // shown.
    const bool hosted = bar.hosted();
    const PageState::Guard standing = page->standing();
    const Session *session = page->session();
    // Held as a shared pointer of its own, so the api outlives the page if that closes during a
    // dialog.
    const std::shared_ptr<Api> api = session ? session->api() : nullptr;
    if (!api)
        co_return;
    const QString title = L::of().text(QStringLiteral("approveCodeTitle"));
    const QString label = L::of().text(QStringLiteral("approveCodeLabel"));
    const QString hint = L::of().text(QStringLiteral("approveCodeHint"));
    const std::optional<QString> typed = co_await DialogService::instance()->askText(title, label, hint);
    // Blanks alone count as no code. The guard is checked here because the next step uses the page
    // again.
    if (!typed || typed->trimmed().isEmpty() || !standing)
        co_return;
    // Upper case without blanks; every other character stays.
    const QString code = typed->trimmed().toUpper().remove(QLatin1Char(' '));

    std::optional<WaitingDevice> device;
    // The callback writes into a local variable of this coroutine, which stays alive across the
    // wait.
    const bool found = co_await page->acting(lookUpDevice(api, code), [&device](WaitingDevice d) { device = std::move(d); });
    if (!found || !device)
        co_return;

    const QString question = L::of().text(QStringLiteral("approveCodeAsk")).arg(device->name);
    // Trimming drops the blank left over when the platform or the version is missing.
    const QString details = (device->platform + QLatin1Char(' ') + device->appVersion).trimmed();
    const QString approve = L::of().text(QStringLiteral("approveCodeButton"));
    // From here on the page is not used, only the api, the device and the message bar, so the
    // guard is not asked again.
    const bool confirmed = co_await DialogService::instance()->confirm(question, details, approve);
    if (!confirmed)
        co_return;

    JsonBody body = JsonBody::object();
    body["code"] = code.toStdString();
    // attempt() returns the failure as a value, so it can be shown in the bar without the page.
    const Attempt<Api::Answer> approved =
        co_await attempt(api->post(QStringLiteral("/api/quick-connect/approve"), std::move(body)));
    if (!hosted)
        co_return;
    if (approved.failure)
        bar.showFailure(approved.failure);
    else
        bar.show(L::of().text(QStringLiteral("approveCodeDone")).arg(device->name));
}

QCoro::Task<void> changePassword(PageState *page)
{
    const PageState::Guard standing = page->standing();
    QVariantMap args;
    args.insert(QStringLiteral("title"), L::of().text(QStringLiteral("passwordTitle")));
    const QVariant answer = co_await DialogService::instance()->open(QString::fromLatin1(PasswordDialogState::kind),
                                                                     args, new PasswordDialogState);
    // The type is checked first because toBool() would also accept other values, such as a number
    // that is not 0 or most texts.
    if (answer.userType() == QMetaType::Bool && answer.toBool() && standing)
        MessageBar::instance().show(L::of().text(QStringLiteral("passwordChanged")));
}
