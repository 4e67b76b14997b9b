#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One entry of a photo album: a photo or a video. Fields that may be none
// read as undefined in QML.
struct AlbumEntry
{
    Q_GADGET
    QML_VALUE_TYPE(albumEntry)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(bool isVideo MEMBER isVideo CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QVariant poster READ qmlPoster CONSTANT)
    Q_PROPERTY(QVariant takenAt READ qmlTakenAt CONSTANT)
    Q_PROPERTY(QVariant place READ qmlPlace CONSTANT)
    Q_PROPERTY(QVariant duration READ qmlDuration CONSTANT)

public:
    QString id;
    bool isVideo = false;
    QString title;
    std::optional<QString> poster;
    std::optional<QDateTime> takenAt; // local time
    std::optional<QString> place;
    std::optional<double> duration; // seconds

    // "id" is required and read as the text form of any JSON value; "type"
    // "Video" (exactly) makes a video; a "takenAtUtc" that does not parse
    // is none. Throws MalformedAnswer when the object does not read.
    static AlbumEntry fromJson(const QJsonObject &object);

    bool operator==(const AlbumEntry &other) const = default;

private:
    QVariant qmlPoster() const;
    QVariant qmlTakenAt() const;
    QVariant qmlPlace() const;
    QVariant qmlDuration() const;
};
