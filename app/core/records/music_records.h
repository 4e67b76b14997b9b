#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

// The music catalogue's records, each read from one JSON object. An id is
// the JSON value in its text form whatever its type ("null" when absent);
// integer fields cut a fraction toward zero. Fields that may be none read
// as undefined in QML.

// One music album.
struct Album
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QVariant artist READ qmlArtist CONSTANT)
    Q_PROPERTY(QVariant poster READ qmlPoster CONSTANT)
    Q_PROPERTY(QVariant year READ qmlYear CONSTANT)
    Q_PROPERTY(QString byline READ byline CONSTANT)

public:
    QString id = QStringLiteral("null");
    QString title;
    std::optional<QString> artist; // the artist's name
    std::optional<QString> poster;
    std::optional<qint64> year;

    // Throws MalformedAnswer when a present key has another type.
    static Album fromJson(const QJsonObject &object);
    // "<artist> · <year>", the absent parts left out.
    QString byline() const;
    bool operator==(const Album &other) const = default;

private:
    QVariant qmlArtist() const;
    QVariant qmlPoster() const;
    QVariant qmlYear() const;
};

// One music artist.
struct Artist
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QVariant poster READ qmlPoster CONSTANT)
    Q_PROPERTY(QVariant backdrop READ qmlBackdrop CONSTANT)

public:
    QString id = QStringLiteral("null");
    QString name;
    std::optional<QString> poster;
    std::optional<QString> backdrop;

    static Artist fromJson(const QJsonObject &object);
    bool operator==(const Artist &other) const = default;

private:
    QVariant qmlPoster() const;
    QVariant qmlBackdrop() const;
};

// One music track.
struct Track
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QVariant artist READ qmlArtist CONSTANT)
    Q_PROPERTY(QVariant album READ qmlAlbum CONSTANT)
    Q_PROPERTY(QVariant poster READ qmlPoster CONSTANT)
    Q_PROPERTY(QVariant number READ qmlNumber CONSTANT)
    Q_PROPERTY(double duration MEMBER duration CONSTANT)
    Q_PROPERTY(QString byline READ byline CONSTANT)

public:
    QString id = QStringLiteral("null");
    QString title;
    std::optional<QString> artist; // the artist's name
    std::optional<QString> album;  // the album's name
    std::optional<QString> poster;
    std::optional<qint64> number;  // the track number
    double duration = 0;           // seconds; 0 when the server gave none

    static Track fromJson(const QJsonObject &object);
    // "<artist> · <album>", the absent parts left out.
    QString byline() const;
    bool operator==(const Track &other) const = default;

private:
    QVariant qmlArtist() const;
    QVariant qmlAlbum() const;
    QVariant qmlPoster() const;
    QVariant qmlNumber() const;
};
