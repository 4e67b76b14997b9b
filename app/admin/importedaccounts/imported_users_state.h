#pragma once

#include "core/nav/keyed_rows.h"
#include "core/nav/page_state.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The imported accounts page's state: the accounts an import from another
// media server made, a selection of those that can be mailed (not
// activated, with an e-mail address), the sending of activation mails to
// the selection and the change of an account's address.
//
// The selection keeps its ids in the order they were added. Every load
// keeps only the ids of accounts that can still be mailed: one that was
// activated, went, or lost its address leaves the selection. `error` is
// the last failed load's code; the page shows it only while no list was
// loaded.
class ImportedUsersState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // A list has been loaded.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // Maps of username, line (address, source and status joined by " · "),
    // failed (a mail failed: the line stands out), activated, mailable and
    // selected, in the server's order.
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY changed)
    // The same maps (with the account's id) as the list's model, changed in
    // place: a row that stays keeps its delegate and the focus on it.
    Q_PROPERTY(KeyedRows *accountRows READ accountRows CONSTANT)
    Q_PROPERTY(int mailableCount READ mailableCount NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    // Every account that can be mailed is selected (at least one): the
    // select button empties the selection.
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)

public:
    struct Account
    {
        QString id;
        QString username;
        std::optional<QString> email;
        QString source;
        bool activated = false;
        std::optional<QDateTime> mailedAt;
        std::optional<QString> mailError;

        bool mailable() const { return !activated && email && !email->isEmpty(); }
    };

    explicit ImportedUsersState(QObject *parent = nullptr);

    bool loaded() const { return m_accounts.has_value(); }
    QVariantList accounts() const;
    KeyedRows *accountRows() { return &m_rows; }
    int mailableCount() const { return int(mailableIds().size()); }
    int selectedCount() const { return int(m_selection.size()); }
    bool allSelected() const;
    bool sending() const { return m_sending; }
    const QStringList &selection() const { return m_selection; }
    // The status of an account, as its line shows it.
    static QString status(const Account &account);

    Q_INVOKABLE void load();
    QCoro::Task<void> loading();
    // Tapping a row: toggles an account that can be mailed.
    Q_INVOKABLE void toggle(int index);
    // Its check box: sets it.
    Q_INVOKABLE void setSelected(int index, bool selected);
    // The select button: none when all are selected, else all.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void send();
    QCoro::Task<void> sendingMails();
    Q_INVOKABLE void changeEmail(int index);
    QCoro::Task<void> changingEmail(int index);

Q_SIGNALS:
    void changed();

private:
    QStringList mailableIds() const;
    void setSending(bool sending);

    std::optional<QList<Account>> m_accounts;
    QStringList m_selection;
    bool m_sending = false;
    KeyedRows m_rows;
};
