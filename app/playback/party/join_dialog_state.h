#pragma once

#include "core/nav/page_state.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Api;

// The model of the join dialog ("joinParty" requests of the
// DialogService): the user types a party's code, join() looks it up and,
// when the party is there for this profile, answers the dialog with
// {"itemId", "code"}. A code that names no party (or cannot be looked up)
// keeps the dialog open with its error line.
class JoinDialogState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by joinPartyWithCode")
    // A look-up runs.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The last look-up found nothing.
    Q_PROPERTY(bool notFound READ notFound NOTIFY changed)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)

public:
    static constexpr auto kind = "joinParty";
    // The longest code the field takes; shorter ones than minLength are
    // not looked up.
    static constexpr int codeLength = 6;
    static constexpr int minLength = 4;

    explicit JoinDialogState(std::shared_ptr<Api> api, QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    bool notFound() const { return m_notFound; }
    int maxLength() const { return codeLength; }

    // The code as typed, trimmed, in upper case, without blanks.
    static QString normalize(const QString &typed);
    // Looks the code up (ignored while one runs or when it is too short).
    Q_INVOKABLE void join(const QString &typed);
    Q_INVOKABLE void cancel() { Q_EMIT finished(QVariant()); }

Q_SIGNALS:
    void changed();
    // The dialog's answer (DialogService).
    void finished(const QVariant &result);

private:
    QCoro::Task<void> lookUp(QString code);

    std::shared_ptr<Api> m_api;
    bool m_busy = false;
    bool m_notFound = false;
};

// Asks for a party code and opens the player on the party's item, joining
// the party, while `context` still stands. Uses the session's server.
QCoro::Task<void> joinPartyWithCode(const QObject *context);
