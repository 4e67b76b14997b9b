#pragma once

#include "core/nav/page_state.h"

#include "livetv/live_records.h"
#include "livetv/recordings/recordings.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class Api;
class GuideRows;

// The details dialog of one programme of the guide (the model of a
// "programme" request of the DialogService): its channel, times and texts,
// and the actions record, record series, cancel (or stop and discard) and
// watch. Airing and ended are taken once, when the dialog opens.
//
// One recording action runs at a time. A successful one writes its marks
// into the programme and into the guide's row at once, also when it ends
// after the dialog closed (and then has the guide load again); a failed
// one shows its message and keeps the marks. The dialog answers true for
// watch and false for close.
class ProgrammeDetails : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the programme guide")
    Q_PROPERTY(QString title READ title CONSTANT)
    // "<channel> · 20:00 – 21:00".
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString subTitle READ subTitle CONSTANT)
    Q_PROPERTY(QString category READ category CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(bool airing READ airing CONSTANT)
    Q_PROPERTY(bool ended READ ended CONSTANT)
    // The recording mark (a text, or undefined) and the series flag.
    Q_PROPERTY(QVariant recording READ recordingValue NOTIFY marksChanged)
    Q_PROPERTY(bool series READ series NOTIFY marksChanged)
    // Which actions show.
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY marksChanged)
    // The cancel action stops and discards a running recording.
    Q_PROPERTY(bool cancelStops READ cancelStops NOTIFY marksChanged)
    Q_PROPERTY(bool canRecord READ canRecord NOTIFY marksChanged)
    Q_PROPERTY(bool canRecordSeries READ canRecordSeries NOTIFY marksChanged)
    // The action that runs: "record", "series", "cancel", or empty.
    Q_PROPERTY(QString busy READ busy NOTIFY busyChanged)
    // The message of the last failed action; empty when there is none.
    Q_PROPERTY(QString error READ error NOTIFY busyChanged)

public:
    static constexpr auto record = "record";
    static constexpr auto seriesAction = "series";
    static constexpr auto cancelAction = "cancel";

    ProgrammeDetails(std::shared_ptr<Api> api, LiveChannel channel, Programme programme, QDateTime now,
                     QObject *parent = nullptr);

    // Where the marks go in the guide: a row of that model, the
    // programme's place in it, and the model's version of its rows (marks
    // are dropped once the rows were replaced).
    void setTarget(GuideRows *rows, int row, int index);
    // Called when an action succeeded, also after the dialog closed (the
    // guide then loads again: its reload at the close may have been
    // answered before the server took the action).
    void setAfterAction(std::function<void()> done) { m_afterAction = std::move(done); }

    const Programme &programme() const { return m_programme; }
    QString title() const { return m_programme.title; }
    QString heading() const;
    QString subTitle() const { return m_programme.subTitle.value_or(QString()); }
    QString category() const { return m_programme.category.value_or(QString()); }
    QString description() const { return m_programme.description.value_or(QString()); }
    bool airing() const { return m_airing; }
    bool ended() const { return m_ended; }
    QVariant recordingValue() const;
    bool series() const { return m_programme.series; }
    bool canCancel() const;
    bool cancelStops() const;
    bool canRecord() const;
    bool canRecordSeries() const;
    QString busy() const { return m_busy; }
    QString error() const { return m_error; }

    Q_INVOKABLE void recordProgramme();
    Q_INVOKABLE void recordSeries();
    Q_INVOKABLE void cancelRecording();
    Q_INVOKABLE void close() { Q_EMIT finished(false); }
    Q_INVOKABLE void watch() { Q_EMIT finished(true); }

Q_SIGNALS:
    void marksChanged();
    void busyChanged();
    // The dialog's answer (DialogService).
    void finished(const QVariant &result);

private:
    QCoro::Task<void> run(QString kind);
    QCoro::Task<bool> perform(QString kind);
    bool start(const char *kind, bool shown);

    Recordings m_recordings;
    LiveChannel m_channel;
    Programme m_programme;
    bool m_airing = false;
    bool m_ended = false;
    QString m_busy;
    QString m_error;
    QPointer<GuideRows> m_rows;
    int m_row = -1;
    int m_index = -1;
    quint64 m_rowsVersion = 0;
    std::function<void()> m_afterAction;
    // Stands while the dialog does: what its actions check after a wait.
    PageState m_stands;
};
