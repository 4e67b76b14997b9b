#pragma once

#include "core/session/session.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

class ScreenTime;

// The screen-time gate's state: it turns the poller's status into the
// banner a few minutes before the stop and into the block over the whole
// application, and an administrator's stop into the same clean-up and a
// notice. The notice stands on the application's pages, under the block
// page: one that comes while the profile is blocked shows when the block
// is lifted.
//
// Entering the block stops the music, closes the listen player, closes the
// open dialogs and every page above the first, once; staying blocked does
// nothing more, and leaving it (extra time, a new day, the poller stopped)
// only lifts the block. The banner shows for `warningFor` whenever a status
// brings a new stop time within 5 minutes; one timer serves it, restarted
// for every new stop time. The application's return to the foreground
// fetches the status again.
class ScreenTimeGateState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool blocked READ blocked NOTIFY changed)
    // The banner stands: shown for a new stop time, minutes to tell, not
    // blocked.
    Q_PROPERTY(bool warning READ warning NOTIFY changed)
    Q_PROPERTY(int warnMinutes READ warnMinutes NOTIFY changed)
    Q_PROPERTY(QString warningText READ warningText NOTIFY changed)

public:
    explicit ScreenTimeGateState(QObject *parent = nullptr);
    ~ScreenTimeGateState() override;

    // How long the banner stands; tests shorten it.
    std::chrono::milliseconds warningFor = std::chrono::seconds(12);

    bool blocked() const { return m_blocked; }
    bool warning() const;
    // 1 to 5; 0 when there is nothing to tell.
    int warnMinutes() const;
    QString warningText() const;

    // The notice's text for an administrator's message: the message in
    // typographic quotes, or the standard text when there is none.
    static QString adminNoticeText(const std::optional<QString> &message);

Q_SIGNALS:
    void changed();

private:
    void statusChanged();
    void adminStopped();
    void showAdminNotice();
    // Stops the audio players and closes every page above the first, and
    // with `dialogs` the open dialogs too.
    void clearApplication(bool dialogs);
    void onApplicationStateChanged(Qt::ApplicationState state);

    QPointer<Session> m_session;
    QPointer<ScreenTime> m_poller;
    bool m_blocked = false;
    std::optional<QDateTime> m_lastWarnedStop;
    bool m_showWarning = false;
    QTimer m_warningTimer;
    // The administrator's notice waiting under the block page.
    std::optional<QString> m_adminNotice;
};
