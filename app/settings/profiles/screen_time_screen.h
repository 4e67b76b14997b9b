#pragma once

#include "core/nav/keyed_rows.h"
#include "core/nav/page_state.h"
#include "core/net/api.h"
#include "core/records/me.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <deque>
#include <functional>
#include <optional>

class L;

// One answer about a profile's screen time: its settings object, kept
// whole (keys this client does not know go back unchanged), and its status
// object, if any.
struct ScreenTimeSchedule
{
    QJsonObject settings;
    std::optional<QJsonObject> status;

    // Throws MalformedAnswer for an answer without a "settings" object.
    static ScreenTimeSchedule fromJson(const Api::Answer &answer);
};

// The screen-time schedule of one profile: the daily limits of weekdays
// and weekends, the bedtime with its end and its Friday and Saturday
// variant, and extra time for today. Every change sends the whole settings
// object back and shows what the server answers. Changes and grants go one
// at a time, each on the settings of the last answer, so two quick changes
// both arrive and an older answer never replaces a newer one.
class ScreenTimeScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The profile (a ProfileSummary) whose schedule this is.
    Q_PROPERTY(QVariant profile READ qmlProfile WRITE setQmlProfile NOTIFY profileChanged)
    Q_PROPERTY(QString title READ title NOTIFY profileChanged)
    // The settings stand (after the first successful answer).
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // errorText of a failed load; empty without one.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // "Today: 20 of 60 min watched", or empty when no limit applies today.
    Q_PROPERTY(QString usage READ usage NOTIFY changed)
    // The choice rows of the two sections: maps {key, title, icon, label},
    // matched by their key, so an answer changes only the rows it changes
    // and the row under the focus stays.
    Q_PROPERTY(KeyedRows *limits READ limitList CONSTANT)
    Q_PROPERTY(KeyedRows *bedtimes READ bedtimeList CONSTANT)
    // A bedtime is set: "No bedtime tonight" is offered.
    Q_PROPERTY(bool bedtime READ bedtime NOTIFY changed)

public:
    // One option of a choice row: its value (null included) and its label.
    struct Option
    {
        QJsonValue value;
        QString label;
    };

    explicit ScreenTimeScreenState(QObject *parent = nullptr);

    const ProfileSummary &profile() const { return m_profile; }
    void setProfile(ProfileSummary profile);
    QString path() const;
    QString title() const;
    bool loaded() const { return m_settings.has_value(); }
    const std::optional<QJsonObject> &settings() const { return m_settings; }
    QString message() const;
    QString usage() const;
    QVariantList limitRows() const;
    QVariantList bedtimeRows() const;
    KeyedRows *limitList() const { return m_limits; }
    KeyedRows *bedtimeList() const { return m_bedtimes; }
    bool bedtime() const;

    // The options of a settings key, in the dialog's order.
    static QList<Option> options(const L &l, const QString &key);
    // One choice row of a settings key: its title, icon and the label of
    // the current value (the option's, else the value written out).
    QVariantMap choice(const QString &icon, const QString &key) const;
    static QString rowTitle(const L &l, const QString &key);
    // "30 min", "1 h 30 min", "4 h" (nl "4 u").
    static QString hm(const L &l, int minutes);

    Q_INVOKABLE void start();
    // Opens the dialog of a row's key; a different value is saved.
    Q_INVOKABLE void pick(const QString &key);
    Q_INVOKABLE void grant(int minutes);
    Q_INVOKABLE void skipBedtime();

    QCoro::Task<void> load();
    void take(ScreenTimeSchedule schedule);
    // Queued: sets one key (with the bedtime rules) and sends the settings.
    void save(const QString &key, const QJsonValue &value);
    // Queued: extra minutes for today, or no bedtime tonight.
    void extra(std::optional<int> minutes, bool bedtime = false);

Q_SIGNALS:
    void profileChanged();
    void changed();

private:
    QVariant qmlProfile() const { return QVariant::fromValue(m_profile); }
    void setQmlProfile(const QVariant &profile);
    QJsonValue current(const QString &key) const;
    QCoro::Task<void> ask(QString key);
    QCoro::Task<void> sendSaved(QString key, QJsonValue value);
    QCoro::Task<void> sendExtra(std::optional<int> minutes, bool bedtime);
    // Runs the queued changes one after the other.
    void enqueue(std::function<QCoro::Task<void>()> change);
    QCoro::Task<void> drain();

    ProfileSummary m_profile;
    std::optional<QJsonObject> m_settings;
    std::optional<QJsonObject> m_status;
    std::deque<std::function<QCoro::Task<void>()>> m_queue;
    bool m_draining = false;
    bool m_started = false;
    KeyedRows *m_limits;
    KeyedRows *m_bedtimes;
};
