#include "settings/password_dialog_state.h"

#include "core/net/api.h"
#include "kit/error_text.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "core/net/json_body.h"

PasswordDialogState::PasswordDialogState(QObject *parent) : PageState(parent)
{
    QObject::connect(this, &PageState::errorChanged, this, &PasswordDialogState::messageChanged);
    QObject::connect(&LTexts::instance(), &LTexts::languageChanged, this, &PasswordDialogState::messageChanged);
}

QString PasswordDialogState::message() const
{
    if (error().isEmpty())
        return QString();
    const L &l = L::of();
    if (error() == QLatin1String("invalid_current_password"))
        return l.text(QStringLiteral("passwordWrong"));
    return errorText(l, error());
}

void PasswordDialogState::save(const QString &current, const QString &next)
{
    if (busy())
        return;
    launch(run(current, next));
}

QCoro::Task<void> PasswordDialogState::run(QString current, QString next)
{
    const Guard standing = this->standing();
    // An error from an earlier attempt stays while this one runs.
    setBusy(true);
    JsonBody body = JsonBody::object();
    body["currentPassword"] = current.toStdString();
    body["newPassword"] = next.toStdString();
    const std::shared_ptr<Api> api = this->api();
    const bool changed =
        co_await acting(api->post(QStringLiteral("/api/auth/me/password"), std::move(body)), {}, FailureTo::Error);
    if (!standing)
        co_return;
    setBusy(false);
    if (changed)
        Q_EMIT finished(true);
}
