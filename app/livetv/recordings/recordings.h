#pragma once

#include "core/net/api.h"
#include "core/records/media_card.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

// One planned, running, finished or failed recording. Its times are local;
// "start" and "end" are required.
struct Recording
{
    Q_GADGET
    QML_VALUE_TYPE(recording)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString channelName MEMBER channelName CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString state MEMBER state CONSTANT)
    Q_PROPERTY(QVariant subTitle READ qmlSubTitle CONSTANT)
    Q_PROPERTY(QVariant error READ qmlError CONSTANT)
    Q_PROPERTY(QVariant itemId READ qmlItemId CONSTANT)
    Q_PROPERTY(QVariant ruleId READ qmlRuleId CONSTANT)
    Q_PROPERTY(QDateTime start MEMBER start CONSTANT)
    Q_PROPERTY(QDateTime end MEMBER end CONSTANT)
    Q_PROPERTY(QVariant recordFrom READ qmlRecordFrom CONSTANT)
    Q_PROPERTY(QVariant recordUntil READ qmlRecordUntil CONSTANT)
    Q_PROPERTY(qint64 size MEMBER size CONSTANT)
    Q_PROPERTY(bool keep MEMBER keep CONSTANT)
    Q_PROPERTY(bool canManage MEMBER canManage CONSTANT)
    Q_PROPERTY(bool conflict MEMBER conflict CONSTANT)
    Q_PROPERTY(QString by MEMBER by CONSTANT)

public:
    QString id;
    QString channelName;
    QString title;
    QString state = QStringLiteral("scheduled"); // "recording" while it runs
    std::optional<QString> subTitle;
    std::optional<QString> error; // the error code of a failed recording
    std::optional<QString> itemId; // the library item once it is finished
    std::optional<QString> ruleId;
    QDateTime start;
    QDateTime end;
    std::optional<QDateTime> recordFrom; // the recording window
    std::optional<QDateTime> recordUntil;
    qint64 size = 0; // bytes
    bool keep = false;
    bool canManage = false;
    bool conflict = false;
    QString by;

    // Throws MalformedAnswer.
    static Recording fromJson(const QJsonObject &object);
    // The elapsed share of the recording window at `time`, 0 to 1, in whole
    // seconds; 0 for a window shorter than a second.
    double progress(const QDateTime &time) const;
    bool operator==(const Recording &other) const = default;

private:
    QVariant qmlSubTitle() const { return optionalToVariant(subTitle); }
    QVariant qmlError() const { return optionalToVariant(error); }
    QVariant qmlItemId() const { return optionalToVariant(itemId); }
    QVariant qmlRuleId() const { return optionalToVariant(ruleId); }
    QVariant qmlRecordFrom() const { return optionalToVariant(recordFrom); }
    QVariant qmlRecordUntil() const { return optionalToVariant(recordUntil); }
};

// One series rule.
struct RecordingRule
{
    Q_GADGET
    QML_VALUE_TYPE(recordingRule)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QVariant channelName READ qmlChannelName CONSTANT)
    Q_PROPERTY(bool newOnly MEMBER newOnly CONSTANT)
    Q_PROPERTY(bool canManage MEMBER canManage CONSTANT)
    Q_PROPERTY(qint64 keepLatest MEMBER keepLatest CONSTANT)
    Q_PROPERTY(qint64 planned MEMBER planned CONSTANT)
    Q_PROPERTY(qint64 recorded MEMBER recorded CONSTANT)

public:
    QString id;
    QString title;
    std::optional<QString> channelName; // none: any channel
    bool newOnly = true;
    bool canManage = false;
    qint64 keepLatest = 0; // 0: keep all
    qint64 planned = 0;
    qint64 recorded = 0;

    // Throws MalformedAnswer.
    static RecordingRule fromJson(const QJsonObject &object);
    bool operator==(const RecordingRule &other) const = default;

private:
    QVariant qmlChannelName() const { return optionalToVariant(channelName); }
};

// The recordings list: what is planned, recorded and failed, the series
// rules and the recordings' storage.
struct RecordingList
{
    bool canRecord = false;
    std::optional<QString> libraryId; // the library of finished recordings
    QList<Recording> upcoming;
    QList<Recording> recorded;
    QList<Recording> problems;
    QList<RecordingRule> rules;
    qint64 used = 0; // bytes
    qint64 keepDays = 0;
    std::optional<qint64> limit; // bytes
    std::optional<qint64> free;  // bytes

    // Throws MalformedAnswer.
    static RecordingList fromJson(const QJsonObject &object);
};

// A byte count for people: "1.5 GB" from 2^30 bytes on, else whole "MB"
// from 2^20 bytes on, else whole "KB".
QString formatBytes(qint64 bytes);

// The server's recordings and series rules, over one Api. Each call sends
// one request; failures are the Api's ApiException, a malformed answer or an
// id that cannot stand in a path is MalformedAnswer.
class Recordings
{
public:
    explicit Recordings(std::shared_ptr<Api> api) : m_api(std::move(api)) {}

    std::shared_ptr<Api> api() const { return m_api; }

    QCoro::Task<RecordingList> list();
    // Plans one broadcast: its channel and its start as the guide received it.
    QCoro::Task<Recording> programme(QString channelId, QString start);
    // Records the channel from now on, for as long as the server decides.
    QCoro::Task<Recording> now(QString channelId);
    // Ends a running recording and keeps what was recorded.
    QCoro::Task<void> stop(QString id);
    // Cancels a planned one, discards a running one, deletes a finished one.
    QCoro::Task<void> remove(QString id);
    QCoro::Task<void> keep(QString id, bool keep);
    QCoro::Task<void> series(QString title, QString channelId);
    QCoro::Task<void> updateRule(QString id, std::optional<bool> newOnly, std::optional<qint64> keepLatest);
    QCoro::Task<void> removeRule(QString id);

private:
    std::shared_ptr<Api> m_api;
};
