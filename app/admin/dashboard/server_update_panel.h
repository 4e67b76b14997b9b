#pragma once

#include "admin/whatsnew/changelog.h"
#include "core/nav/page_state.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

// The server update panel's state: the server's update progress, the last
// check with the changelog loaded with it, and the following of an update
// through its phases and the server's restart to its outcome.
//
// While an update runs (a phase other than "Idle" and "Failed", or the
// restart) a tick every `tickInterval` reads the progress, or "/healthz"
// while the server restarts; a tick is skipped while the one before still
// waits. Time rules read Clock::instance(). `busy` while a check runs;
// `error` the code of the last failed check or apply.
class ServerUpdatePanelState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The server has no update progress to offer (404): the panel shows
    // nothing, for good.
    Q_PROPERTY(bool hidden READ hidden NOTIFY changed)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY changed)
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool restarting READ restarting NOTIFY changed)
    // The update has been followed for more than slowAfter.
    Q_PROPERTY(bool slow READ slow NOTIFY changed)
    // The step list (UpdateSteps): its rows and what they show.
    Q_PROPERTY(QVariantMap steps READ steps NOTIFY changed)
    // The last update's outcome ("last"), an empty map when there is none.
    Q_PROPERTY(QVariantMap outcome READ outcome NOTIFY changed)
    // The last check: "available", "current" (a downgrade is offered),
    // "error" (the server's own reason in checkError) or "latest"; empty
    // without a check.
    Q_PROPERTY(QString checkState READ checkState NOTIFY changed)
    Q_PROPERTY(QString checkError READ checkError NOTIFY changed)
    // The checked release's version; empty when the check named none.
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY changed)
    Q_PROPERTY(bool canInstall READ canInstall NOTIFY changed)

public:
    explicit ServerUpdatePanelState(QObject *parent = nullptr);

    static std::chrono::milliseconds tickInterval;
    static constexpr qint64 slowAfterMs = 600'000;
    static constexpr qint64 restartLimitMs = 120'000;

    bool hidden() const { return m_hidden; }
    bool hasProgress() const { return m_progress.has_value(); }
    QString phase() const;
    bool active() const;
    bool restarting() const { return m_restarting; }
    bool slow() const { return m_slow; }
    QVariantMap steps() const;
    QVariantMap outcome() const;
    QString checkState() const;
    QString checkError() const;
    QString latestVersion() const;
    bool canInstall() const;
    // Whether a tick's timer runs.
    bool following() const { return m_timer != nullptr; }

    // Loads the progress (the view calls it once it shows).
    Q_INVOKABLE void load();
    // "Check for updates" and "Try again".
    Q_INVOKABLE void checkForUpdates();
    // "Install <version>": asks, then starts the update.
    Q_INVOKABLE void install();
    // The outcome's close button.
    Q_INVOKABLE void dismiss();

    // The same, for callers that await their end.
    QCoro::Task<void> loading();
    QCoro::Task<void> checking();
    QCoro::Task<void> installing();
    QCoro::Task<void> dismissing();
    QCoro::Task<void> tick();

Q_SIGNALS:
    void changed();

private:
    void store(QJsonObject progress);
    void follow();
    void onTimer();
    // A tick's failed request: the server stopped answering while it
    // installed, so it restarts; other failures wait for the next tick.
    void tickFailed(std::exception_ptr failure);
    qint64 elapsedMs() const;

    std::optional<QJsonObject> m_progress;
    std::optional<QJsonObject> m_check;
    std::optional<QList<ChangelogEntry>> m_changelog;
    bool m_restarting = false;
    bool m_slow = false;
    bool m_hidden = false;
    bool m_ticking = false;
    std::optional<qint64> m_since;
    QTimer *m_timer = nullptr;
};
