#pragma once

#include "core/records/media_card.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <utility>

class Api;

// One live channel. Channel objects are read strictly: "id" is required
// (any JSON type, in its text form), every other field has its JSON type
// or is null, and "group" must be text when present (it is not kept).
// Lists drop an entry whose channel has no id (fromEntry).
struct LiveChannel
{
    Q_GADGET
    QML_VALUE_TYPE(liveChannel)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QVariant number READ qmlNumber CONSTANT)
    Q_PROPERTY(QVariant logo READ qmlLogo CONSTANT)
    Q_PROPERTY(QVariant recording READ qmlRecording CONSTANT)
    // The first user-perceived character of the name, or "?" without one.
    Q_PROPERTY(QString initial READ initial CONSTANT)

public:
    QString id;
    QString name;
    std::optional<QString> number;
    std::optional<QString> logo; // a path on the server
    // The recording that runs on this channel. Not read from the channel
    // object: the channel list's entry and the live player set it.
    std::optional<QString> recording;

    // Throws MalformedAnswer.
    static LiveChannel fromJson(const QJsonObject &object);
    // The "channel" object of an entry of a channel list or guide; none
    // when it has no id (or the entry no channel): such a channel can be
    // neither tuned nor asked about, so its entry is left out and the rest
    // of the list stays. Throws MalformedAnswer for any other fault.
    static std::optional<LiveChannel> fromEntry(const QJsonObject &entry);
    QString initial() const;
    bool operator==(const LiveChannel &other) const = default;

private:
    QVariant qmlNumber() const { return optionalToVariant(number); }
    QVariant qmlLogo() const { return optionalToVariant(logo); }
    QVariant qmlRecording() const { return optionalToVariant(recording); }
};

// One broadcast. Its times are local; `rawStart` keeps the server's start
// text as it came, to send it back when the broadcast is recorded.
struct Programme
{
    Q_GADGET
    QML_VALUE_TYPE(programme)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QDateTime start MEMBER start CONSTANT)
    Q_PROPERTY(QDateTime end MEMBER end CONSTANT)
    Q_PROPERTY(QVariant subTitle READ qmlSubTitle CONSTANT)
    Q_PROPERTY(QVariant description READ qmlDescription CONSTANT)
    Q_PROPERTY(QVariant category READ qmlCategory CONSTANT)
    Q_PROPERTY(QVariant recording READ qmlRecording CONSTANT)
    Q_PROPERTY(QVariant recordingId READ qmlRecordingId CONSTANT)
    Q_PROPERTY(bool series MEMBER series CONSTANT)

public:
    QString title;
    QDateTime start;
    QDateTime end;
    std::optional<QString> subTitle;
    std::optional<QString> description;
    std::optional<QString> category;
    std::optional<QString> rawStart;
    // "recording" while recorded, "scheduled" when planned.
    std::optional<QString> recording;
    std::optional<QString> recordingId;
    bool series = false;

    // Throws MalformedAnswer; "start" and "end" are required ISO 8601
    // texts (a text without a zone is local time).
    static Programme fromJson(const QJsonObject &object);
    // Only the instants of "start" and "end" (milliseconds since the
    // epoch), read as fromJson reads them, without reading the rest (a
    // long list picks the programmes it keeps first); throws
    // MalformedAnswer.
    static std::pair<qint64, qint64> spanOf(const QJsonObject &object);
    // The elapsed share at `time`, 0 to 1, counted in whole seconds.
    double progress(const QDateTime &time) const;
    bool operator==(const Programme &other) const = default;

private:
    QVariant qmlSubTitle() const { return optionalToVariant(subTitle); }
    QVariant qmlDescription() const { return optionalToVariant(description); }
    QVariant qmlCategory() const { return optionalToVariant(category); }
    QVariant qmlRecording() const { return optionalToVariant(recording); }
    QVariant qmlRecordingId() const { return optionalToVariant(recordingId); }
};

// A channel with what is on now and next: one line of a channel list or a
// zap list. Copies of an entry share the channel record, so the live player
// that marks a channel as recorded marks it on the list that opened it.
struct ChannelEntry
{
    std::shared_ptr<LiveChannel> channel;
    std::optional<Programme> now;
    std::optional<Programme> next;
};

// The answer of the channel list.
struct ChannelList
{
    QList<ChannelEntry> channels;
    QStringList groups;
};

// A zap list as one value, for the live player's page properties.
struct ZapList
{
    QList<ChannelEntry> channels;
};
Q_DECLARE_METATYPE(ZapList)

// A time of a live answer in ISO 8601 as local time (a text without a zone
// is local time); none when the text does not parse.
std::optional<QDateTime> parseLiveTime(const QString &text);

// Reads the channel list's answer; throws MalformedAnswer.
ChannelList channelListFromJson(const std::optional<QJsonValue> &answer);

// The channels (of `group`, or all) with their programmes now and next, and
// the server's groups. Failures: the Api's ApiException; MalformedAnswer.
QCoro::Task<ChannelList> loadChannels(std::shared_ptr<Api> api, std::optional<QString> group);
