#pragma once

#include "core/nav/page_state.h"
#include "core/records/screen_time_status.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class L;
class ScreenTime;
class Session;

// The block page's state: it follows the poller's status and the account.
// Two forms: time's up (not blocked, or less than a minute left) and
// bedtime (blocked with no minutes given, or some left). Extra time asks
// for the kind in a sheet ("No bedtime tonight" only at bedtime), then for
// the main profile's PIN, which goes to the server with the choice; the PIN
// dialog shows a refusal and stays open.
class BlockPageState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY changed)
    Q_PROPERTY(bool bedtime READ bedtime NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // When watching is allowed again; empty when the server did not say.
    Q_PROPERTY(QString whenText READ whenText NOTIFY changed)
    // Whether the account has a main profile whose PIN can give extra time.
    Q_PROPERTY(bool canGiveExtra READ canGiveExtra NOTIFY changed)

public:
    explicit BlockPageState(QObject *parent = nullptr);

    bool hasStatus() const;
    bool bedtime() const;
    QString icon() const;
    QString title() const;
    QString text() const;
    QString whenText() const;
    bool canGiveExtra() const;

    // "Again today at 07:00", "Again tomorrow at 07:00" or "Again on <date>
    // at 07:00" for `allowedAgain` seen at `now` (both local), in `l`'s
    // language. Days are calendar dates.
    static QString when(const QDateTime &allowedAgain, const QDateTime &now, const L &l);
    static bool isBedtime(const ScreenTimeStatus &status);

    // The extra-time flow.
    Q_INVOKABLE void giveExtra();
    QCoro::Task<void> extra();
    Q_INVOKABLE void switchProfile();

Q_SIGNALS:
    void changed();

private:
    std::optional<ScreenTimeStatus> status() const;
    std::optional<QString> mainProfileId() const;

    QPointer<Session> m_session;
    QPointer<ScreenTime> m_poller;
};
