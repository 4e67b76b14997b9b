#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One media item as every list shows it: a tile, a row entry, a search
// result, the home page's hero, the next item of a show. Read from the
// server's card objects, or built by the client from id, type and title.
// Fields that may be none read as undefined in QML.
struct MediaCard
{
    Q_GADGET
    QML_VALUE_TYPE(mediaCard)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString type MEMBER type CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QVariant year READ qmlYear CONSTANT)
    Q_PROPERTY(QVariant poster READ qmlPoster CONSTANT)
    Q_PROPERTY(QVariant backdrop READ qmlBackdrop CONSTANT)
    Q_PROPERTY(QVariant still READ qmlStill CONSTANT)
    Q_PROPERTY(QVariant logo READ qmlLogo CONSTANT)
    Q_PROPERTY(double progress MEMBER progress CONSTANT)
    Q_PROPERTY(bool watched MEMBER watched CONSTANT)
    Q_PROPERTY(QVariant showTitle READ qmlShowTitle CONSTANT)
    Q_PROPERTY(QVariant showId READ qmlShowId CONSTANT)
    Q_PROPERTY(QVariant season READ qmlSeason CONSTANT)
    Q_PROPERTY(QVariant episode READ qmlEpisode CONSTANT)
    Q_PROPERTY(QVariant overview READ qmlOverview CONSTANT)
    Q_PROPERTY(QVariant runtimeMinutes READ qmlRuntimeMinutes CONSTANT)
    Q_PROPERTY(QVariant contentRating READ qmlContentRating CONSTANT)
    Q_PROPERTY(QStringList genres MEMBER genres CONSTANT)
    Q_PROPERTY(QVariant rating READ qmlRating CONSTANT)
    Q_PROPERTY(QStringList covers MEMBER covers CONSTANT)
    Q_PROPERTY(QVariant subtitle READ qmlSubtitle CONSTANT)
    Q_PROPERTY(QVariant upNext READ qmlUpNext CONSTANT)
    Q_PROPERTY(QVariant unwatched READ qmlUnwatched CONSTANT)
    Q_PROPERTY(QVariant addedAtUtc READ qmlAddedAtUtc CONSTANT)
    Q_PROPERTY(QVariant resolution READ qmlResolution CONSTANT)
    Q_PROPERTY(QVariant dynamicRange READ qmlDynamicRange CONSTANT)
    Q_PROPERTY(QVariant episodeCode READ qmlEpisodeCode CONSTANT)
    Q_PROPERTY(bool isEpisode READ isEpisode CONSTANT)
    Q_PROPERTY(bool isWide READ isWide CONSTANT)

public:
    QString id;
    QString type = QStringLiteral("Movie");
    QString title;
    std::optional<int> year;
    std::optional<QString> poster;
    std::optional<QString> backdrop;
    std::optional<QString> still;
    std::optional<QString> logo;
    double progress = 0; // the watched share, 0 to 1
    bool watched = false;
    std::optional<QString> showTitle;
    std::optional<QString> showId;
    std::optional<int> season;
    std::optional<int> episode;
    std::optional<QString> overview;
    std::optional<int> runtimeMinutes;
    std::optional<QString> contentRating;
    QStringList genres;
    std::optional<double> rating;
    QStringList covers;
    std::optional<QString> subtitle; // set by the client, never read
    std::optional<QString> upNext;
    std::optional<int> unwatched;
    std::optional<QDateTime> addedAtUtc;
    std::optional<QString> resolution;
    std::optional<QString> dynamicRange;

    // A card the client builds itself; every other field keeps its default.
    static MediaCard make(QString id, QString type, QString title);
    // Throws MalformedAnswer when the object does not read as a card.
    static MediaCard fromJson(const QJsonObject &object);

    // "S01 · E02" when season and episode are both given.
    std::optional<QString> episodeCode() const;
    bool isEpisode() const;
    // Shown with the landscape tile.
    bool isWide() const;

    bool operator==(const MediaCard &other) const = default;

private:
    QVariant qmlYear() const;
    QVariant qmlPoster() const;
    QVariant qmlBackdrop() const;
    QVariant qmlStill() const;
    QVariant qmlLogo() const;
    QVariant qmlShowTitle() const;
    QVariant qmlShowId() const;
    QVariant qmlSeason() const;
    QVariant qmlEpisode() const;
    QVariant qmlOverview() const;
    QVariant qmlRuntimeMinutes() const;
    QVariant qmlContentRating() const;
    QVariant qmlRating() const;
    QVariant qmlSubtitle() const;
    QVariant qmlUpNext() const;
    QVariant qmlUnwatched() const;
    QVariant qmlAddedAtUtc() const;
    QVariant qmlResolution() const;
    QVariant qmlDynamicRange() const;
    QVariant qmlEpisodeCode() const;
};

// An optional value as QML sees it: undefined when none.
template<typename T>
QVariant optionalToVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Every element of a list as a QVariant, for QML.
template<typename T>
QVariantList toVariantList(const QList<T> &list)
{
    QVariantList result;
    result.reserve(list.size());
    for (const T &element : list)
        result.append(QVariant::fromValue(element));
    return result;
}
