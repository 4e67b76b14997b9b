/*
 * Runs the share dialog of a party: it builds the link at once, loads the invitees in the
 * background, and sends invitations to the ticked ones. The view reads everything through
 * properties and is told by changed() to read again. Both coroutines outlive a closed dialog, so
 * each takes a guard before its request and checks it before touching members afterwards.
 * finished() carries the end of the dialog to the dialog service.
 */
#include "playback/party/party_share_dialog_state.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "playback/party/party_client.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>
#include <QVariantMap>

using namespace Qt::StringLiterals;

PartyShareDialogState::PartyShareDialogState(std::shared_ptr<Api> api, QString code, QString itemId,
                                             QObject *parent)
    : PageState(parent), m_api(std::move(api)), m_code(std::move(code)), m_itemId(std::move(itemId))
{
    m_link = shareLink(*m_api, m_code, m_itemId);
    launch(loadInvitees());
}

QString PartyShareDialogState::shareLink(const Api &api, const QString &code, const QString &itemId)
{
    // The encoding keeps the item id within one path segment: "a/b" becomes "a%2Fb".
    return api.baseUrl() + u"/watch/"_s + QString::fromLatin1(QUrl::toPercentEncoding(itemId)) + u"?party="_s
           + Api::queryValue(code);
}

QCoro::Task<void> PartyShareDialogState::show(std::shared_ptr<Api> api, QString code, QString itemId)
{
    auto *model = new PartyShareDialogState(std::move(api), std::move(code), std::move(itemId));
    QVariantMap args;
    args.insert(u"title"_s, L::of().text(u"partyWatchTogether"_s));
    const QString dialogKind = QString::fromLatin1(kind);
    co_await DialogService::instance()->open(dialogKind, std::move(args), model);
}

QCoro::Task<void> PartyShareDialogState::loadInvitees()
{
    const Guard dialog = standing();
    // Without invitees the dialog still shares the link and the code.
    Attempt<QList<PartyInvitee>> found = co_await attempt(PartyClient::invitees(m_api, m_code));
    if (!dialog)
        co_return;
    // A failure stores an empty list, not an unset one, since an unset list means loading() and
    // would leave the dialog waiting.
    m_invitees = std::move(found.value).value_or(QList<PartyInvitee>());
    Q_EMIT changed();
}

// The pointer leads into m_invitees and holds only until that list is replaced. Null stands for an
// unknown id or a list still loading.
const PartyInvitee *PartyShareDialogState::invitee(const QString &id) const
{
    if (!m_invitees)
        return nullptr;
    for (const PartyInvitee &entry : *m_invitees) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

QVariantList PartyShareDialogState::inviteeList() const
{
    QVariantList list;
    if (!m_invitees)
        return list;
    for (const PartyInvitee &entry : *m_invitees) {
        list.append(QVariantMap{
            {u"id"_s, entry.id},
            {u"name"_s, entry.name},
            {u"account"_s, entry.account},
            {u"present"_s, entry.present},
            {u"ticked"_s, entry.present || m_selected.contains(entry.id)},
        });
    }
    return list;
}

void PartyShareDialogState::toggle(const QString &id)
{
    const PartyInvitee *entry = invitee(id);
    if (!entry || entry->present || m_sending)
        return;
    // removeOne() is false when the id wasn't ticked, so it is appended. Ticking a and b, then
    // pressing a twice, gives the order b, a.
    if (!m_selected.removeOne(id))
        m_selected.append(id);
    Q_EMIT changed();
}

void PartyShareDialogState::copyLink() const
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_link);
}

void PartyShareDialogState::invite()
{
    if (m_sending || m_selected.isEmpty())
        return;
    // Set before the request starts, so a second press returns early and toggle() leaves the
    // selection alone meanwhile.
    m_sending = true;
    Q_EMIT changed();
    launch(sendInvitations(m_selected));
}

// Takes the ids by value, so the list lives in the coroutine itself and not in a dialog that may
// be gone before the answer.
QCoro::Task<void> PartyShareDialogState::sendInvitations(QStringList ids)
{
    const Guard dialog = standing();
    const Attempt<int> invited = co_await attempt(PartyClient::invite(m_api, m_code, ids));
    // The outcome is shown in the message bar even when the dialog has gone; only the reset of the
    // sending flag needs it to be there. The selection stays, so the user can try again.
    if (invited.failure) {
        if (dialog) {
            m_sending = false;
            Q_EMIT changed();
        }
        MessageBar::instance().showFailure(invited.failure);
        co_return;
    }
    const int sent = *invited.value;
    const L &texts = L::of();
    // The count is the one the request returned, not the number of ticked profiles; exactly 1
    // takes the singular text, and 0 or 3 the plural one.
    MessageBar::instance().show(sent == 1 ? texts.text(u"partyInvitationSent"_s)
                                          : texts.text(u"partyInvitationsSent"_s).arg(sent));
    if (dialog)
        close();
}
