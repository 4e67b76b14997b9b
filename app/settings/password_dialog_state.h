#pragma once

#include "core/nav/page_state.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The password dialog's state, the model of a "password" request of the
// DialogService: Save posts both fields as typed (the server checks them),
// is ignored while a save runs, and a refusal stays in the dialog as its
// error line, so the user can correct the fields and save again. A
// successful change answers the request with true. The passwords are held
// by the dialog's fields only, never here.
class PasswordDialogState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The worded error of the last failed save; empty while there is none.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    static constexpr auto kind = "password";

    explicit PasswordDialogState(QObject *parent = nullptr);

    QString message() const;

    // POST /api/auth/me/password with the current and the new password.
    Q_INVOKABLE void save(const QString &current, const QString &next);

Q_SIGNALS:
    void messageChanged();
    // The dialog's answer (DialogService).
    void finished(const QVariant &result);

private:
    QCoro::Task<void> run(QString current, QString next);
};
