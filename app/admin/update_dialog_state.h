#pragma once

#include "core/nav/page_state.h"
#include "core/session/updater.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The update dialog's state: the offered update (the check's fields, as the
// shell hands them over), the fraction of the installer received while an
// install runs, and the code of the last failed install in `error`.
class UpdateDialogState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap check READ check WRITE setCheck NOTIFY checkChanged)
    // True from Install until the install fails (a success ends the app).
    Q_PROPERTY(bool installing READ installing NOTIFY progressChanged)
    // The fraction received (0 before the size is known; above 1 as the
    // updater reports it) and its whole percent.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(int percent READ percent NOTIFY progressChanged)

public:
    explicit UpdateDialogState(QObject *parent = nullptr);

    QVariantMap check() const { return m_check.toVariant(); }
    void setCheck(const QVariantMap &check);
    bool installing() const { return m_progress.has_value(); }
    double progress() const { return m_progress.value_or(0); }
    int percent() const { return qRound(progress() * 100); }

    // Downloads, checks and starts the offered build; the dialog asks to
    // close when the install comes back without ending the app.
    Q_INVOKABLE void install();
    // The same, for a caller that awaits its end.
    QCoro::Task<void> runInstall(UpdateLauncher *launcher);

Q_SIGNALS:
    void checkChanged();
    void progressChanged();
    void closeRequested();

private:
    void setProgress(std::optional<double> progress);

    UpdateCheck m_check;
    std::optional<double> m_progress;
};
