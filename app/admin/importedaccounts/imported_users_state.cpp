/*
 * Drives the imported accounts page over the admin API. The invokable methods launch coroutines,
 * which pass the request functions of the unnamed namespace to loading() and acting() of
 * PageState. Changes to the list, the selection or the sending flag end in changed(), which also
 * refreshes the row model. Sending mails and changing an address both finish with a new load, so
 * the rows show the server's view and the selection is pruned in one place.
 */
#include "admin/importedaccounts/imported_users_state.h"

#include "admin/web_admin.h"
#include "core/nav/dialog_service.h"
#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "kit/message_bar.h"
#include "kit/short_date.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "core/net/json_body.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// An absent id, username or source becomes an empty text. The address and the mail error stay
// optional, because status() and mailable() read meaning from their absence.
ImportedUsersState::Account readAccount(const QJsonObject &object)
{
    const JsonReader r(object, u"imported account"_s);
    ImportedUsersState::Account account;
    account.id = r.anyText(u"id"_s, JsonReader::Length::Whole).value_or(QString());
    account.username = r.anyText(u"username"_s).value_or(QString());
    account.email = r.text(u"email"_s);
    account.source = r.text(u"source"_s, QString());
    account.activated = r.boolean(u"activated"_s, false);
    account.mailedAt = ShortDate::date(object.value(u"mailedAtUtc"_s));
    account.mailError = r.text(u"mailError"_s);
    return account;
}

// The Api is taken by value, so the coroutine owns a share of it while it waits for the answer.
QCoro::Task<QList<ImportedUsersState::Account>> fetchAccounts(std::shared_ptr<Api> api)
{
    const Api::Answer answer = co_await api->get(u"/api/admin/imported-users"_s);
    if (!answer || !answer->isArray())
        throw MalformedAnswer(u"the imported accounts are not a list"_s);
    QList<ImportedUsersState::Account> accounts;
    for (const QJsonValue &element : answer->toArray()) {
        // One bad element rejects the whole answer; the list loaded before then stays, as it is
        // replaced only on success.
        if (!element.isObject())
            throw MalformedAnswer(u"an imported account is not an object"_s);
        accounts.append(readAccount(element.toObject()));
    }
    co_return accounts;
}

// How many mails went out and how many did not.
struct MailsSent
{
    qsizetype sent = 0;
    qsizetype failed = 0;
};

QCoro::Task<MailsSent> postActivation(std::shared_ptr<Api> api, QStringList ids, QString language)
{
    JsonBody body = JsonBody::object();
    body["userIds"] = JsonBody::array();
    for (const QString &id : ids)
        body["userIds"].push_back(id.toStdString());
    body["language"] = language.toStdString();
    const Api::Answer answer = co_await api->post(u"/api/admin/imported-users/activation"_s, std::move(body));
    MailsSent result;
    // An answer without content leaves both counts at 0.
    if (!answer || answer->isNull())
        co_return result;
    if (!answer->isArray())
        throw MalformedAnswer(u"the activation answer is not a list"_s);
    for (const QJsonValue &entry : answer->toArray()) {
        // Only the JSON value true counts as sent. An entry that is no object reads as an empty
        // one and counts as failed: [{"sent": true}, {"sent": false}, 5] gives 1 sent and 2
        // failed.
        if (entry.toObject().value(u"sent"_s) == QJsonValue(true))
            ++result.sent;
        else
            ++result.failed;
    }
    co_return result;
}

QCoro::Task<void> putEmail(std::shared_ptr<Api> api, QString id, QString email)
{
    JsonBody body = JsonBody::object();
    body["email"] = email.toStdString();
    // The id is one encoded segment: "a/b" stays one account.
    co_await api->put(u"/api/admin/imported-users/"_s + Api::segment(id) + u"/email"_s, std::move(body));
}

} // namespace

ImportedUsersState::ImportedUsersState(QObject *parent) : PageState(parent)
{
    setBusy(true);
    // The rows hold translated status texts, so a change of language has to build them again.
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &ImportedUsersState::changed);
    // Code that alters the accounts or the selection need only emit changed() to bring the row
    // model up to date.
    connect(this, &ImportedUsersState::changed, this, [this] {
        m_rows.setRows(accounts());
    });
}

// The order of the checks decides which fact wins: activation, then a missing address, then a mail
// error, then the date of the last mail. An account with both a mail date and a mail error
// therefore shows the error.
QString ImportedUsersState::status(const Account &account)
{
    const L &l = L::of();
    if (account.activated)
        return l.text(u"adminActivated"_s);
    if (!account.email || account.email->isEmpty())
        return l.text(u"adminNoEmail"_s);
    if (!account.mailError) {
        if (account.mailedAt)
            return l.text(u"adminMailSent"_s) + shortDate(*account.mailedAt);
        return l.text(u"adminNoMailYet"_s);
    }
    // This one code has a translated text; any other error is shown as the server gave it.
    if (*account.mailError == "mail_not_configured"_L1)
        return l.text(u"adminMailFailed"_s) + l.text(u"adminMailNotSetUp"_s);
    return l.text(u"adminMailFailed"_s) + *account.mailError;
}

QVariantList ImportedUsersState::accounts() const
{
    QVariantList rows;
    // The set spares a search through the selection list for each row.
    const QSet<QString> selected(m_selection.cbegin(), m_selection.cend());
    for (const Account &account : m_accounts.value_or(QList<Account>())) {
        QStringList parts;
        parts.append(account.email && !account.email->isEmpty() ? *account.email : u"\u2014"_s);
        parts.append(account.source);
        parts.append(status(account));
        // Drops an empty source, so that the joined line has no separator with nothing beside it.
        // A null QString equals an empty one, so both go.
        parts.removeAll(QString());
        rows.append(QVariantMap{
            {u"id"_s, account.id},
            {u"username"_s, account.username},
            {u"line"_s, parts.join(u" \u00B7 "_s)},
            {u"failed"_s, account.mailError.has_value()},
            {u"activated"_s, account.activated},
            {u"mailable"_s, account.mailable()},
            {u"selected"_s, selected.contains(account.id)},
        });
    }
    return rows;
}

// An id that the server lists twice is given once, so the count of mailable ids can be compared
// with the selection, which holds no duplicates either.
QStringList ImportedUsersState::mailableIds() const
{
    QStringList ids;
    QSet<QString> seen;
    for (const Account &account : m_accounts.value_or(QList<Account>())) {
        if (account.mailable() && !seen.contains(account.id)) {
            seen.insert(account.id);
            ids.append(account.id);
        }
    }
    return ids;
}

bool ImportedUsersState::allSelected() const
{
    // The selection holds only ids that can be mailed: all are selected
    // when none of them is missing.
    const QStringList ids = mailableIds();
    return !ids.isEmpty() && std::all_of(ids.cbegin(), ids.cend(), [this](const QString &id) {
        return m_selection.contains(id);
    });
}

void ImportedUsersState::load()
{
    launch(loading());
}

QCoro::Task<void> ImportedUsersState::loading()
{
    const std::shared_ptr<Api> api = adminApi(session());
    if (!api)
        co_return;
    co_await PageState::loading<QList<Account>>(
        fetchAccounts(api),
        [this](QList<Account> accounts) {
            m_accounts = std::move(accounts);
            // The new list must be stored first, because mailableIds() reads it. A selection of a,
            // b, c with c and a still mailable becomes a, c: the order of selection stays.
            const QStringList ids = mailableIds();
            m_selection.removeIf([&ids](const QString &id) { return !ids.contains(id); });
            Q_EMIT changed();
        },
        ErrorRule::Replaced);
}

void ImportedUsersState::toggle(int index)
{
    // The index is checked here as well as in setSelected(), because the account is read before
    // that call.
    if (m_accounts && index >= 0 && index < m_accounts->size())
        setSelected(index, !m_selection.contains(m_accounts->at(index).id));
}

void ImportedUsersState::setSelected(int index, bool selected)
{
    if (!m_accounts || index < 0 || index >= m_accounts->size() || !m_accounts->at(index).mailable())
        return;
    const QString &id = m_accounts->at(index).id;
    // Leaving when nothing changes keeps an id from being added twice and avoids a needless
    // changed().
    if (selected == m_selection.contains(id))
        return;
    if (selected)
        m_selection.append(id);
    else
        m_selection.removeAll(id);
    Q_EMIT changed();
}

void ImportedUsersState::selectAll()
{
    if (allSelected()) {
        m_selection.clear();
    } else {
        // Only missing ids are added, so earlier choices keep their place: c selected among a, b,
        // c gives c, a, b.
        for (const QString &id : mailableIds()) {
            if (!m_selection.contains(id))
                m_selection.append(id);
        }
    }
    Q_EMIT changed();
}

void ImportedUsersState::setSending(bool sending)
{
    if (m_sending == sending)
        return;
    m_sending = sending;
    Q_EMIT changed();
}

void ImportedUsersState::send()
{
    // The check against a second sending stands here only; sendingMails() does not repeat it, so a
    // direct caller must see to it.
    if (!m_sending && !m_selection.isEmpty())
        launch(sendingMails());
}

QCoro::Task<void> ImportedUsersState::sendingMails()
{
    const std::shared_ptr<Api> api = adminApi(session());
    if (!api)
        co_return;
    setSending(true);
    // Taken before the wait and tested after it, before any member is used, because the page may
    // be gone by then.
    const Guard page = standing();
    // The selection is copied into the request, so ticking rows during the sending does not alter
    // who gets a mail.
    const bool sent = co_await acting<MailsSent>(postActivation(api, m_selection, L::of().localeName()), [](MailsSent result) {
        const L &l = L::of();
        MessageBar::instance().show(result.failed == 0
                                        ? l.text(u"adminSentAll"_s).arg(result.sent)
                                        : l.text(u"adminSentSome"_s)
                                              .arg(QString::number(result.sent), QString::number(result.failed)));
    });
    if (!page)
        co_return;
    // The flag is reset before the outcome is looked at, so a failed call does not block the next
    // one. The selection is cleared only on success and stays for another try after a failure.
    setSending(false);
    if (!sent)
        co_return;
    m_selection.clear();
    Q_EMIT changed();
    co_await loading();
}

void ImportedUsersState::changeEmail(int index)
{
    launch(changingEmail(index));
}

QCoro::Task<void> ImportedUsersState::changingEmail(int index)
{
    const std::shared_ptr<Api> api = adminApi(session());
    if (!api || !m_accounts || index < 0 || index >= m_accounts->size())
        co_return;
    // A copy, because a load can replace the list while the dialog is open, and the index might
    // then mean another account.
    const Account account = m_accounts->at(index);
    const L &l = L::of();
    const Guard page = standing();
    // The text dialog with the field taking an e-mail address.
    QVariantMap args;
    args.insert(u"title"_s, l.text(u"adminEmailOf"_s).arg(account.username));
    args.insert(u"label"_s, l.text(u"adminEmail"_s));
    args.insert(u"text"_s, account.email.value_or(QString()));
    args.insert(u"accept"_s, l.text(u"save"_s));
    args.insert(u"cancel"_s, l.text(u"cancel"_s));
    args.insert(u"input"_s, u"email"_s);
    const QVariant typed = co_await DialogService::instance()->open(QString::fromLatin1(DialogService::textKind), args);
    // Any answer but a text ends the change without a request, as does a page that went away
    // meanwhile.
    if (typed.userType() != QMetaType::QString || !page)
        co_return;
    // Only "invalid_email" gets its own message. For other failures the handler returns false and
    // leaves them to acting().
    const Handler invalid = [](std::exception_ptr failure) {
        if (failureCode(failure) != "invalid_email"_L1)
            return false;
        MessageBar::instance().show(L::of().text(u"adminInvalidEmail"_s));
        return true;
    };
    const bool saved = co_await acting(putEmail(api, account.id, typed.toString().trimmed()), {}, FailureTo::MessageBar, invalid);
    if (saved)
        co_await loading();
}
