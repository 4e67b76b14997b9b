#pragma once

#include "core/nav/page_state.h"
#include "livetv/recordings/recording_rows.h"
#include "livetv/recordings/recordings.h"

#include <QCoroTask>
#include <QDateTime>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class L;

// The state of the Recordings tab of the Live TV page: the server's
// recordings list, reloaded every 20 seconds while the tab shows, and
// what the user does to it (stop, cancel, keep, delete, change or stop
// series rules), each followed by a reload. It always talks to the
// session's own server.
//
// Loads overlap (the first one, the poll's and the reloads after actions):
// only the newest one's answer is applied, so a late poll answer never
// brings back a recording that was deleted meanwhile; busy while it runs. A successful load leaves the error line alone; only
// a successful action clears it. A malformed answer counts as the error
// "invalid_response".
//
// The lines of each card are models whose rows keep their delegates while
// their recording stays, so a reload never takes the focus away.
class RecordingsViewState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The first list arrived.
    Q_PROPERTY(bool loaded READ loaded NOTIFY dataChanged)
    Q_PROPERTY(bool canRecord READ canRecord NOTIFY dataChanged)
    // Planned and running recordings: id, title, subTitle, meta (channel
    // and times), state, series, by, running, progress (at the time the
    // answer arrived), conflict, waiting (for a free connection),
    // canManage, removeText (the remove button's tooltip).
    Q_PROPERTY(RecordingRows *upcoming READ upcoming CONSTANT)
    // Finished recordings: id, title, subTitle, meta, size, itemId (empty
    // until the library holds it), canManage, keep.
    Q_PROPERTY(RecordingRows *recorded READ recorded CONSTANT)
    // Failed recordings: id, title, subTitle, meta, problem (its text),
    // canManage.
    Q_PROPERTY(RecordingRows *problems READ problems CONSTANT)
    // Series rules: id, title, line (channel and counts), canManage,
    // newOnly, keepIndex (into keepChoices).
    Q_PROPERTY(RecordingRows *rules READ rules CONSTANT)
    // used, bar (a limit is known), share (0..1), full (share above 0.9),
    // limit ("of ..." or empty), free (or empty), kept (or empty) and
    // libraryId (or empty).
    Q_PROPERTY(QVariantMap storage READ storage NOTIFY dataChanged)
    // The labels of the keep-latest choices ("all", "1", "3", ...).
    Q_PROPERTY(QStringList keepChoices READ keepChoices NOTIFY dataChanged)
    // Milliseconds between reloads; tests shorten it.
    Q_PROPERTY(int pollInterval READ pollInterval WRITE setPollInterval NOTIFY pollIntervalChanged)

public:
    static constexpr int defaultPollInterval = 20000;
    // How many of a series' latest recordings are kept; 0 keeps all.
    static const QList<int> &keepChoiceValues();

    explicit RecordingsViewState(QObject *parent = nullptr);

    const std::optional<RecordingList> &list() const { return m_data; }
    bool loaded() const { return m_data.has_value(); }
    bool canRecord() const { return m_data && m_data->canRecord; }
    RecordingRows *upcoming() const { return m_upcoming; }
    RecordingRows *recorded() const { return m_recorded; }
    RecordingRows *problems() const { return m_problems; }
    RecordingRows *rules() const { return m_rules; }
    QVariantMap storage() const { return m_storage; }
    QStringList keepChoices() const;
    int pollInterval() const { return m_poll.interval(); }
    void setPollInterval(int ms);
    bool polling() const { return m_poll.isActive(); }

    // The recordings client over the session's Api, made on first use;
    // throws std::logic_error while the session has no Api.
    Recordings &rec();

    // "MMM d" of the start (English; "d MMM" in Dutch), " · ", and the
    // start's and end's times of day as "HH:mm", joined with " – ".
    // Fixed patterns: the locales' short forms differ between systems.
    static QString when(const L &l, const Recording &recording);

    // After the first frame: the first load, and the reloads from now on.
    Q_INVOKABLE void start();
    Q_INVOKABLE void reload();
    // The buttons of a line, by the recording's or rule's id.
    Q_INVOKABLE void stop(const QString &id);
    Q_INVOKABLE void remove(const QString &id);
    Q_INVOKABLE void setKeep(const QString &id, bool keep);
    Q_INVOKABLE void deleteRecording(const QString &id);
    Q_INVOKABLE void stopSeries(const QString &id);
    Q_INVOKABLE void setNewOnly(const QString &id, bool newOnly);
    // A choice of keepChoices by its index; -1 (no choice) does nothing.
    Q_INVOKABLE void setKeepLatest(const QString &id, int choice);
    // Plays a finished recording's library item in the video player.
    Q_INVOKABLE void play(const QString &itemId, QObject *from);
    // Opens the library that holds the finished recordings.
    Q_INVOKABLE void openLibrary(QObject *from);

    // The same, awaitable.
    QCoro::Task<void> load();
    // Runs an operation that was started, then reloads: its failure's code
    // becomes the error, its success clears the error.
    QCoro::Task<void> runAction(QCoro::Task<void> operation);

Q_SIGNALS:
    void dataChanged();
    void pollIntervalChanged();

private:
    // What an action begins on the client.
    using Action = std::function<QCoro::Task<void>(Recordings &)>;
    // The list, and the action that `make` begins, on the client.
    QCoro::Task<RecordingList> listing();
    QCoro::Task<void> operate(Action make);
    void startAction(Action make);
    // Asks about the line `row` first (the question of `askKey` with its
    // title, the accepting button's text of `actionKey`: "Cancel" has the
    // focus first, a dismissal is a no); on a yes the action, through act().
    QCoro::Task<void> confirmThen(QVariantMap row, QString askKey, QString actionKey, Action make);
    void show(RecordingList list);
    // The rows and storage figures of the current list, in the active
    // language, with progress at `now`.
    void build(const QDateTime &now);

    // Shared with the requests under way: they outlive a closed page.
    std::shared_ptr<Recordings> client();
    std::shared_ptr<Recordings> m_rec;
    std::optional<RecordingList> m_data;
    QTimer m_poll;
    RecordingRows *m_upcoming;
    RecordingRows *m_recorded;
    RecordingRows *m_problems;
    RecordingRows *m_rules;
    QVariantMap m_storage;
};
