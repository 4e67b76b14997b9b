/*
 * Backs the sign-in page: one state switches between the password and code panels and relays the
 * session's error, one submits the password form, and one runs sign-in by code. The code flow goes
 * from start(), which requests a code, to show(), which stores it and starts the timer, to check()
 * and poll(), which ask for its status until it is approved, expired or ended. end() is final:
 * afterwards none of these steps does anything.
 */
#include "shell/signin/login_screen.h"

#include "core/nav/launch.h"
#include "core/nav/page_scope.h"
#include "core/net/attempt.h"
#include "core/session/clock.h"
#include "core/session/session.h"

using namespace std::chrono_literals;

// Shared by all instances and read when show() starts the timer, so a change applies from the next
// code on.
std::chrono::milliseconds QuickConnectState::pollInterval = 3s;

LoginScreenState::LoginScreenState(QObject *parent) : QObject(parent)
{
    if (Session *session = sessionOf(this))
        QObject::connect(session, &Session::changed, this, &LoginScreenState::errorChanged);
}

void LoginScreenState::setCodePanel(bool code)
{
    if (m_codePanel == code)
        return;
    m_codePanel = code;
    Q_EMIT codePanelChanged();
}

QString LoginScreenState::serverName() const
{
    const Session *session = sessionOf(this);
    return session && session->server() ? session->server()->name : QStringLiteral("Orvelo");
}

QString LoginScreenState::error() const
{
    const Session *session = sessionOf(this);
    return session ? session->errorCode() : QString();
}

void LoginScreenState::otherServer()
{
    if (Session *session = sessionOf(this))
        launch(session->changeServer());
}

// Spaces around the user name are dropped; the password is sent exactly as typed.
void PasswordFormState::submit(const QString &username, const QString &password)
{
    Session *session = this->session();
    if (busy() || !session)
        return;
    // Whatever fails, the form is usable again with a message: an answer
    // without a usable token reads "invalid_response", a broken transfer
    // "network".
    load(session->loginWithPassword(username.trimmed(), password), {});
}

QuickConnectState::QuickConnectState(QObject *parent) : PageState(parent)
{
    m_timer.setSingleShot(false);
    QObject::connect(&m_timer, &QTimer::timeout, this, &QuickConnectState::check);
}

QuickConnectState::~QuickConnectState()
{
    end();
}

QString QuickConnectState::splitCode(const QString &code)
{
    // "123456" becomes "123 456"; three characters or fewer, and the empty code, stay unchanged.
    return code.size() <= 3 ? code : code.left(3) + u' ' + code.mid(3);
}

QString QuickConnectState::codeText() const
{
    return splitCode(m_code);
}

static QString baseAddress(const Session *session)
{
    return session && session->api() ? session->api()->baseUrl() : QString();
}

QString QuickConnectState::linkText() const
{
    QString host = baseAddress(session());
    const qsizetype scheme = host.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        host = host.mid(scheme + 3);
    return host + QStringLiteral("/link");
}

QString QuickConnectState::qrText() const
{
    return baseAddress(session()) + QStringLiteral("/link?code=") + Api::queryValue(m_code);
}

void QuickConnectState::start()
{
    Session *session = this->session();
    if (m_ended || !session)
        return;
    // Stopped before the code is cleared, so no tick falls between the old code and the new one.
    m_timer.stop();
    m_expired = false;
    m_code.clear();
    m_secret.clear();
    Q_EMIT changed();
    // A newer code asked for makes the answers to older requests and polls
    // stale.
    load<QuickConnectCode>(session->startQuickConnect(), [this](QuickConnectCode code) { show(code); });
}

void QuickConnectState::show(const QuickConnectCode &code)
{
    if (m_ended)
        return;
    m_code = code.code;
    m_secret = code.secret;
    m_expires = code.expires;
    m_timer.start(pollInterval);
    Q_EMIT changed();
}

void QuickConnectState::setExpired()
{
    m_timer.stop();
    m_expired = true;
    Q_EMIT changed();
}

void QuickConnectState::check()
{
    // A tick while the last poll is unanswered waits for it: an approval
    // may still be signing in, and a second poll would then find the code
    // used up and call it expired.
    if (m_code.isEmpty() || m_expired || m_ended || m_asking)
        return;
    if (Clock::instance().now() > m_expires) {
        setExpired();
        return;
    }
    launch(poll(m_secret, current()));
}

QCoro::Task<void> QuickConnectState::poll(QString secret, Guard guard)
{
    // Two guards with different jobs: `page` tells whether this object still stands and must be
    // tested before any member is touched, while `guard` tells whether the answer still belongs to
    // the current code.
    const Guard page = standing();
    Session *session = this->session();
    if (!session)
        co_return;
    m_asking = true;
    const Attempt<QString> status = co_await attempt(session->pollQuickConnect(secret));
    if (!page)
        co_return;
    // Cleared before the tests below, since an outdated or failed answer that left it set would
    // block all later polls.
    m_asking = false;
    // A failed poll changes nothing; the next tick asks again.
    if (status.failure || m_ended || !guard)
        co_return;
    if (*status.value == QLatin1String("expired"))
        setExpired();
    else if (*status.value == QLatin1String("approved"))
        m_timer.stop();
}

void QuickConnectState::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_timer.stop();
    Session *session = this->session();
    // The code is given up only while the session is still at the login stage; once signed in,
    // there is nothing to cancel.
    if (!m_secret.isEmpty() && session && session->stage() == Stage::Login)
        launch(session->cancelQuickConnect(m_secret));
}
