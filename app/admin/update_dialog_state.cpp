#include "admin/update_dialog_state.h"

namespace {

// The install holds its own Updater: closing the dialog does not stop it.
QCoro::Task<void> installWith(Session *session, UpdateLauncher *launcher, UpdateCheck check,
                              std::function<void(double)> progress)
{
    Updater updater(session, launcher);
    co_await updater.install(std::move(check), std::move(progress));
}

} // namespace

UpdateDialogState::UpdateDialogState(QObject *parent) : PageState(parent) {}

void UpdateDialogState::setCheck(const QVariantMap &check)
{
    m_check = UpdateCheck::fromVariant(check);
    Q_EMIT checkChanged();
}

void UpdateDialogState::setProgress(std::optional<double> progress)
{
    m_progress = progress;
    Q_EMIT progressChanged();
}

void UpdateDialogState::install()
{
    launch(runInstall(nullptr));
}

QCoro::Task<void> UpdateDialogState::runInstall(UpdateLauncher *launcher)
{
    if (installing())
        co_return;
    setProgress(0.0);
    setError(QString());
    const Guard page = standing();
    const std::function<void(double)> progress = [page](double fraction) {
        if (auto *state = qobject_cast<UpdateDialogState *>(page.page()))
            state->setProgress(fraction);
    };
    // Any failure ends the bar and shows its code, so the buttons work again:
    // the install's own code, else the kit's for the failure.
    const Handler ended = [this](std::exception_ptr failure) {
        setProgress(std::nullopt);
        const std::optional<QString> code = UpdateFailure::codeOf(failure);
        if (code)
            setError(*code);
        return code.has_value();
    };
    co_await acting(installWith(session(), launcher, m_check, progress), [this] { Q_EMIT closeRequested(); },
                    FailureTo::Error, ended);
}
