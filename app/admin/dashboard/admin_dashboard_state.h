#pragma once

#include "core/nav/keyed_rows.h"
#include "core/nav/page_state.h"

#include <QDateTime>
#include <QList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

// The administration dashboard's state: the server's facts (version,
// start, users, last backup) loaded once, and its live statistics (streams,
// transcodes, who watches what) read at the end of that load and every
// `liveInterval` from the page's opening until it closes.
//
// The first load reads the info, then the users, then the last backup run;
// a failure of the info or the users is the page's error (nothing of it is
// kept), a failed backup read leaves no run. A live read that fails keeps
// the last answer; a tick is skipped while the read before it still waits,
// so an older answer never lands after a newer one.
class AdminDashboardState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The info answer is there: the content shows.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // Maps of id, name, value and sub (the second line, empty for none), in
    // the order they show.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    // Rows of paused, title, line and fraction (the bar's, -1 for none),
    // changed in place by each live answer; a row's map is made only when
    // its line is built.
    Q_PROPERTY(KeyedRows *viewerRows READ viewerRows CONSTANT)

public:
    static std::chrono::milliseconds liveInterval;

    struct Info
    {
        QString version;
        QString channel;
        std::optional<QDateTime> startedAt;
        // The version a check found, when it found one.
        std::optional<QString> available;
    };
    struct BackupRun
    {
        std::optional<QDateTime> startedAt;
        QString status;
    };
    struct Viewer
    {
        bool paused = false;
        QString title;
        QString line;
        double fraction = -1;
        bool operator==(const Viewer &other) const = default;
    };
    struct Live
    {
        QString streams;
        qint64 transcodes = 0;
        // Viewer records, which the rows show as maps when they are built.
        QVariantList viewers;
    };
    struct Overview
    {
        Info info;
        qint64 users = 0;
        // None when the server gave no run or could not say.
        std::optional<BackupRun> backup;
    };

    explicit AdminDashboardState(QObject *parent = nullptr);

    bool loaded() const { return m_overview.has_value(); }
    QVariantList tiles() const;
    // The viewers' rows as a list (for tests).
    QVariantList viewers() const;
    KeyedRows *viewerRows() { return &m_viewers; }
    // Whether the live timer runs.
    bool following() const { return m_timer.isActive(); }

    // The first load (the page calls it after its first frame).
    Q_INVOKABLE void load();
    QCoro::Task<void> loading();
    // One live read, unless one still waits.
    QCoro::Task<void> readLive();
    Q_INVOKABLE void openWebAdmin();

Q_SIGNALS:
    void changed();

private:
    QTimer m_timer;
    bool m_liveRunning = false;
    std::optional<Overview> m_overview;
    std::optional<Live> m_live;
    // Viewers have no identity of their own: matched by place.
    KeyedRows m_viewers{nullptr, KeyedRows::Key()};
};

Q_DECLARE_METATYPE(AdminDashboardState::Viewer)
