/*
 * Keeps the server's last newsletter answer as raw JSON and derives the tile's visibility, switch
 * and address from it on each read. A change is not applied locally: it is sent with a PUT, and
 * after success the answer is fetched anew, which is the one place where it is replaced. The
 * switch and the address dialog both end in save(). The plain invokables launch the awaitable
 * operations for the view.
 */
#include "settings/myprofile/newsletter_tile.h"

#include "core/nav/dialog_service.h"
#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "core/net/json_body.h"

namespace {

QCoro::Task<void> putNewsletter(std::shared_ptr<Api> api, JsonBody body)
{
    co_await api->put(QStringLiteral("/api/newsletter"), std::move(body));
}

} // namespace

NewsletterTileState::NewsletterTileState(QObject *parent) : PageState(parent)
{
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &NewsletterTileState::changed);
}

bool NewsletterTileState::shown() const
{
    // Compared with a JSON true, so a missing field, a string or a number counts as not offered.
    return m_answer && m_answer->value(QStringLiteral("enabled")) == QJsonValue(true);
}

QString NewsletterTileState::email() const
{
    return m_answer ? m_answer->value(QStringLiteral("email")).toString() : QString();
}

bool NewsletterTileState::subscribed() const
{
    return m_answer && m_answer->value(QStringLiteral("subscribed")) == QJsonValue(true);
}

bool NewsletterTileState::on() const
{
    return subscribed() && !email().isEmpty();
}

QString NewsletterTileState::line() const
{
    const QString address = email();
    return address.isEmpty() ? L::of().text(QStringLiteral("newsletterNoEmail")) : address;
}

// Static and given the Api by shared pointer, so the waiting request uses nothing of the tile.
QCoro::Task<QJsonObject> NewsletterTileState::fetch(std::shared_ptr<Api> api)
{
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/newsletter"));
    if (!answer || !answer->isObject())
        throw MalformedAnswer(QStringLiteral("the newsletter is not an object"));
    co_return answer->toObject();
}

QCoro::Task<void> NewsletterTileState::reload()
{
    // A tile that cannot be asked stays hidden: it has no line of its own
    // to say why.
    return loading<QJsonObject>(
        fetch(api()),
        [this](QJsonObject answer) {
            m_answer = std::move(answer);
            Q_EMIT changed();
        },
        ErrorRule::Replaced);
}

void NewsletterTileState::load()
{
    launch(reload());
}

QCoro::Task<void> NewsletterTileState::save(bool subscribed, std::optional<QString> email)
{
    JsonBody body = JsonBody::object();
    body["subscribed"] = subscribed;
    // Without a new address the key is left out of the body altogether, rather than sent empty.
    if (email)
        body["email"] = email->toStdString();
    const bool saved = co_await acting(putNewsletter(api(), std::move(body)));
    if (saved)
        co_await reload();
}

QCoro::Task<void> NewsletterTileState::setSubscribed(bool on)
{
    // Taken before the dialog is awaited and tested after it, so the tile is not used once it no
    // longer stands.
    const Guard standing = this->standing();
    const QString current = email();
    QString address = current;
    // Only switching on without a known address asks for one. Switching off, or on with an
    // address, goes straight to save().
    if (on && current.isEmpty()) {
        const L &l = L::of();
        const std::optional<QString> typed = co_await DialogService::instance()->askText(
            l.text(QStringLiteral("setNewsletter")), l.text(QStringLiteral("newsletterEmail")));
        if (!typed || typed->trimmed().isEmpty() || !standing)
            co_return;
        // Trimmed before the comparison below, so " a@b " is sent as "a@b".
        address = typed->trimmed();
    }
    // The address goes along only when it is a new one.
    std::optional<QString> changed;
    if (address != current)
        changed = address;
    co_await save(on, std::move(changed));
}

QCoro::Task<void> NewsletterTileState::askEmail()
{
    const Guard standing = this->standing();
    const L &l = L::of();
    const std::optional<QString> typed = co_await DialogService::instance()->askText(
        l.text(QStringLiteral("newsletterChangeEmail")), l.text(QStringLiteral("newsletterEmail")), std::nullopt,
        email());
    // A cancelled dialog ends here, but unlike in setSubscribed() an accepted empty text goes on
    // and is sent as an empty address.
    if (!typed || !standing)
        co_return;
    // Sends subscribed() and not on(): on() is false without an address, so it would turn a stored
    // subscription off while the address is being entered.
    co_await save(subscribed(), typed->trimmed());
}

void NewsletterTileState::toggle(bool on)
{
    launch(setSubscribed(on));
}

void NewsletterTileState::changeEmail()
{
    launch(askEmail());
}
