#pragma once

#include "core/nav/page_state.h"
#include "playback/party/party_records.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class Api;

// The model of the share dialog of a party ("partyShare" requests of the
// DialogService): the share link with its QR code, the code, and the
// profiles that may be invited. Invitees load once, when the dialog opens
// (none on failure: the dialog then shows no invite section). A present
// invitee shows ticked and cannot be changed; the others are ticked in
// `selected`, in the order they were ticked. invite() sends the selection,
// reports the count in the message bar and closes; a failure shows its
// message and keeps the dialog with its selection.
class PartyShareDialogState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the player")
    Q_PROPERTY(QString link READ link CONSTANT)
    Q_PROPERTY(QString code READ code CONSTANT)
    // The invitees are loading.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Maps of id, name, account, present and ticked, in the server's order.
    Q_PROPERTY(QVariantList invitees READ inviteeList NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)

public:
    static constexpr auto kind = "partyShare";

    // Starts loading the invitees.
    PartyShareDialogState(std::shared_ptr<Api> api, QString code, QString itemId, QObject *parent = nullptr);

    // <server address>/watch/<item id>?party=<code>.
    static QString shareLink(const Api &api, const QString &code, const QString &itemId);
    // Shows the dialog and completes when it closed.
    static QCoro::Task<void> show(std::shared_ptr<Api> api, QString code, QString itemId);

    QString link() const { return m_link; }
    QString code() const { return m_code; }
    bool loading() const { return !m_invitees.has_value(); }
    QVariantList inviteeList() const;
    const QStringList &selected() const { return m_selected; }
    int selectedCount() const { return int(m_selected.size()); }
    bool sending() const { return m_sending; }

    Q_INVOKABLE void toggle(const QString &id);
    Q_INVOKABLE void copyLink() const;
    Q_INVOKABLE void invite();
    Q_INVOKABLE void close() { Q_EMIT finished(QVariant()); }

Q_SIGNALS:
    void changed();
    // The dialog's answer (DialogService).
    void finished(const QVariant &result);

private:
    QCoro::Task<void> loadInvitees();
    QCoro::Task<void> sendInvitations(QStringList ids);
    const PartyInvitee *invitee(const QString &id) const;

    std::shared_ptr<Api> m_api;
    QString m_code;
    QString m_itemId;
    QString m_link;
    std::optional<QList<PartyInvitee>> m_invitees;
    QStringList m_selected;
    bool m_sending = false;
};
