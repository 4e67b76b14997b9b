#pragma once

#include "core/nav/page_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>

struct QuickConnectCode;

// Which panel of the sign-in screen is chosen: the code panel or the
// password form (shown first).
class LoginScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool codePanel READ codePanel WRITE setCodePanel NOTIFY codePanelChanged)
    Q_PROPERTY(QString serverName READ serverName CONSTANT)
    // The session's error code (why sign-in is asked again); empty while
    // there is none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit LoginScreenState(QObject *parent = nullptr);
    bool codePanel() const { return m_codePanel; }
    void setCodePanel(bool code);
    // The server's name for the title; "Orvelo" without server information.
    QString serverName() const;
    QString error() const;
    // Back to the connect screen for another server.
    Q_INVOKABLE void otherServer();

Q_SIGNALS:
    void codePanelChanged();
    void errorChanged();

private:
    bool m_codePanel = false;
};

// The password form: a sign-in with the trimmed user name and the password
// exactly as typed; `busy` while it runs, `error` after a failure.
class PasswordFormState : public PageState
{
    Q_OBJECT
    QML_ELEMENT

public:
    using PageState::PageState;
    Q_INVOKABLE void submit(const QString &username, const QString &password);
};

// The quick-connect panel: asks the server for a code, shows it with its
// link and QR code, polls every 3 seconds until it is approved or expires,
// and cancels it when the panel ends while the stage is still sign-in.
// A failure to get a code is the `error`.
class QuickConnectState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString code READ code NOTIFY changed)
    // The code split after its third character.
    Q_PROPERTY(QString codeText READ codeText NOTIFY changed)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY changed)
    Q_PROPERTY(bool expired READ expired NOTIFY changed)
    // "<host>/link": the server address without its scheme.
    Q_PROPERTY(QString linkText READ linkText NOTIFY changed)
    // What the QR code encodes: "<base>/link?code=<code>".
    Q_PROPERTY(QString qrText READ qrText NOTIFY changed)
    Q_PROPERTY(bool polling READ polling NOTIFY changed)

public:
    explicit QuickConnectState(QObject *parent = nullptr);
    ~QuickConnectState() override;

    QString code() const { return m_code; }
    QString codeText() const;
    bool hasCode() const { return !m_code.isEmpty(); }
    bool expired() const { return m_expired; }
    QString linkText() const;
    QString qrText() const;
    bool polling() const { return m_timer.isActive(); }

    // Gets a new code (the panel's first showing, "New code", "Try again").
    Q_INVOKABLE void start();
    // One poll tick.
    Q_INVOKABLE void check();
    // The panel ends: stop polling and give the code back to the server.
    Q_INVOKABLE void end();

    static QString splitCode(const QString &code);
    // Tests shorten it.
    static std::chrono::milliseconds pollInterval;

Q_SIGNALS:
    void changed();

private:
    void show(const QuickConnectCode &code);
    QCoro::Task<void> poll(QString secret, Guard guard);
    void setExpired();

    QString m_code;
    QString m_secret;
    QDateTime m_expires;
    bool m_expired = false;
    bool m_ended = false;
    bool m_asking = false; // a poll is unanswered
    QTimer m_timer;
};
