/*
 * Leads from a typed party code to the opened player. joinPartyWithCode() opens the dialog with a
 * JoinDialogState as its model and waits; join() starts lookUp(), which either finishes the dialog
 * with item and code or leaves it open as not found.
 */
#include "playback/party/join_dialog_state.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "playback/party/party_client.h"
#include "playback/player_screen.h"

#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

JoinDialogState::JoinDialogState(std::shared_ptr<Api> api, QObject *parent)
    : PageState(parent), m_api(std::move(api))
{
}

QString JoinDialogState::normalize(const QString &typed)
{
    QString code;
    for (const QChar c : typed.trimmed().toUpper()) {
        if (!c.isSpace())
            code.append(c);
    }
    return code;
}

void JoinDialogState::join(const QString &typed)
{
    const QString code = normalize(typed);
    // Length counts after normalizing: "ab c" becomes "ABC", three characters, and is not looked
    // up.
    if (m_busy || code.size() < minLength)
        return;
    m_busy = true;
    m_notFound = false;
    Q_EMIT changed();
    launch(lookUp(code));
}

QCoro::Task<void> JoinDialogState::lookUp(QString code)
{
    // Taken before the wait, because the dialog may be gone when the answer comes; no member may
    // be touched then.
    const Guard dialog = standing();
    const std::optional<QString> itemId = co_await PartyClient::lookup(m_api, code);
    if (!dialog)
        co_return;
    m_busy = false;
    if (!itemId) {
        m_notFound = true;
        Q_EMIT changed();
        co_return;
    }
    Q_EMIT changed();
    Q_EMIT finished(QVariantMap{{u"itemId"_s, *itemId}, {u"code"_s, code}});
}

QCoro::Task<void> joinPartyWithCode(const QObject *context)
{
    // Turns null if the context is destroyed while the dialog is open, so the player never opens
    // on a dead object.
    QPointer<QObject> opener(const_cast<QObject *>(context));
    Session *session = sessionOf(context);
    if (!session || !session->api())
        co_return;
    auto *model = new JoinDialogState(session->api());
    QVariantMap args;
    args.insert(u"title"_s, L::of().text(u"joinWatchParty"_s));
    const QString kind = QString::fromLatin1(JoinDialogState::kind);
    const QVariant answer = co_await DialogService::instance()->open(kind, std::move(args), model);
    const QVariantMap pair = answer.toMap();
    const QString itemId = pair.value(u"itemId"_s).toString();
    // A cancelled dialog answers with a null QVariant, which ends here as an empty item id.
    if (!opener || itemId.isEmpty())
        co_return;
    PlayerScreen::Options options;
    options.party = pair.value(u"code"_s).toString();
    co_await PlayerScreen::open(opener, itemId, options);
}
