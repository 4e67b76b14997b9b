#pragma once

#include "core/nav/page_state.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class Api;

// The newsletter tile: whether the account gets the server's newsletter and
// at which address. It shows only when the server offers a newsletter, and
// stays hidden while it cannot be asked. Every change the server took loads
// it again; a refusal shows in the message bar and keeps the last answer.
class NewsletterTileState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The switch: subscribed, and to an address.
    Q_PROPERTY(bool on READ on NOTIFY changed)
    // The address, else the line that asks for one.
    Q_PROPERTY(QString line READ line NOTIFY changed)

public:
    explicit NewsletterTileState(QObject *parent = nullptr);

    bool shown() const;
    bool on() const;
    QString line() const;
    QString email() const;
    bool subscribed() const;

    Q_INVOKABLE void load();
    // The switch asks for the other position.
    Q_INVOKABLE void toggle(bool on);
    Q_INVOKABLE void changeEmail();

    // The operations themselves, awaitable.
    QCoro::Task<void> reload();
    QCoro::Task<void> setSubscribed(bool on);
    QCoro::Task<void> askEmail();

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<QJsonObject> fetch(std::shared_ptr<Api> api);
    QCoro::Task<void> save(bool subscribed, std::optional<QString> email);

    std::optional<QJsonObject> m_answer;
};
