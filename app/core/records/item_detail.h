/*
 * Holds the answers behind an item's page and a person's page as plain value types that QML can
 * read. ItemDetail and Person are the two roots, each made by its static fromJson; ratings, cast
 * members, cards and credits hang below them. C++ code uses the public fields, while QML goes
 * through the properties, where private getters turn optional fields and typed lists into
 * variants. The properties are constant, so changed data reaches a page as a new record and not
 * through a signal.
 */
#pragma once

#include "core/records/media_card.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <optional>

// An item's outside ratings.
struct Ratings
{
    Q_GADGET
    Q_PROPERTY(QVariant imdb READ qmlImdb CONSTANT)
    Q_PROPERTY(QVariant tmdb READ qmlTmdb CONSTANT)
    Q_PROPERTY(QVariant rottenTomatoes READ qmlRottenTomatoes CONSTANT)
    Q_PROPERTY(QVariant metacritic READ qmlMetacritic CONSTANT)

public:
    // An empty optional means there is no such rating, while 0 is a rating of its own. Test
    // whether the optional holds a value, not whether the number is zero.
    std::optional<double> imdb;
    std::optional<double> tmdb;
    std::optional<int> rottenTomatoes;
    std::optional<int> metacritic;

    static Ratings fromJson(const QJsonObject &object);
    // Compares field by field, with doubles compared exactly: 7.1 and 7.10001 differ. An empty
    // rating does not equal a rating of 0.
    bool operator==(const Ratings &other) const = default;

private:
    // These getters can stay private because Q_GADGET makes the generated property code a member
    // of the struct, which may call them. C++ callers read the optionals directly.
    QVariant qmlImdb() const { return optionalToVariant(imdb); }
    QVariant qmlTmdb() const { return optionalToVariant(tmdb); }
    QVariant qmlRottenTomatoes() const { return optionalToVariant(rottenTomatoes); }
    QVariant qmlMetacritic() const { return optionalToVariant(metacritic); }
};

// One credited person of an item.
struct CastMember
{
    Q_GADGET
    Q_PROPERTY(QVariant id READ qmlId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QVariant character READ qmlCharacter CONSTANT)
    Q_PROPERTY(QVariant profile READ qmlProfile CONSTANT)

public:
    // May be empty. The request for the person's page then rests on the name, so a record without
    // an id needs its name set.
    std::optional<qint64> id;
    QString name;
    std::optional<QString> character;
    std::optional<QString> profile;

    static CastMember fromJson(const QJsonObject &object);
    // The person page's request: by id, else by name.
    QString apiPath() const;
    bool operator==(const CastMember &other) const = default;

private:
    QVariant qmlId() const { return optionalToVariant(id); }
    QVariant qmlCharacter() const { return optionalToVariant(character); }
    QVariant qmlProfile() const { return optionalToVariant(profile); }
};

// Episodes of one season and how many of them were watched.
struct SeasonCount
{
    // There is no Q_GADGET here, so QML cannot read these two fields by name. Both start at 0 and
    // the type does not tie one to the other; test episodes before dividing by it.
    int episodes = 0;
    int watched = 0;
    bool operator==(const SeasonCount &other) const = default;
};

// The answer of GET /api/items/<id>.
struct ItemDetail
{
    // seasonCounts and lists have no property below, so they are there for C++ code. Showing
    // either in QML takes a property of its own, and SeasonCount would have to become a gadget
    // too.
    Q_GADGET
    Q_PROPERTY(QVariant nextUp READ qmlNextUp CONSTANT)
    Q_PROPERTY(QVariant studio READ qmlStudio CONSTANT)
    Q_PROPERTY(Ratings ratings MEMBER ratings CONSTANT)
    Q_PROPERTY(MediaCard item MEMBER item CONSTANT)
    Q_PROPERTY(QVariant tagline READ qmlTagline CONSTANT)
    Q_PROPERTY(QVariantList children READ qmlChildren CONSTANT)
    Q_PROPERTY(QVariantList cast READ qmlCast CONSTANT)
    Q_PROPERTY(double resumeSeconds MEMBER resumeSeconds CONSTANT)
    Q_PROPERTY(bool inWatchlist MEMBER inWatchlist CONSTANT)
    Q_PROPERTY(bool following MEMBER following CONSTANT)
    Q_PROPERTY(QVariant libraryId READ qmlLibraryId CONSTANT)
    Q_PROPERTY(QVariant backdrop READ qmlBackdrop CONSTANT)
    Q_PROPERTY(QStringList files MEMBER files CONSTANT)

public:
    // At most this many named cast members are read.
    static constexpr int maxCast = 15;

    std::optional<MediaCard> nextUp;
    std::optional<QString> studio;
    Ratings ratings;
    // QMap sorts its keys as text, so a walk over it meets id "10" before id "2". Take the order
    // of seasons from elsewhere.
    QMap<QString, SeasonCount> seasonCounts; // by season id
    MediaCard item;
    std::optional<QString> tagline;
    QList<MediaCard> children;
    QList<CastMember> cast;
    // Starts at 0, so the field alone cannot tell "at the beginning" from "no position given".
    double resumeSeconds = 0;
    bool inWatchlist = false;
    // A set, so an id is held once and the order means nothing. inWatchlist is a separate field
    // and does not follow changes made here.
    QSet<QString> lists; // ids of the watch lists that hold the item
    bool following = false;
    std::optional<QString> libraryId;
    std::optional<QString> backdrop; // the series backdrop of an episode or season
    QStringList files;               // one label per playable file

    static ItemDetail fromJson(const QJsonObject &object);
    // "4K · HEVC · HDR10 · EAC3 5.1": the label of one playable file.
    static QString fileLabel(const QJsonObject &file);

private:
    QVariant qmlNextUp() const { return optionalToVariant(nextUp); }
    QVariant qmlStudio() const { return optionalToVariant(studio); }
    QVariant qmlTagline() const { return optionalToVariant(tagline); }
    // QML gets these two as lists of variants, so the typed records have to be wrapped one by one;
    // that is more than an inline getter over optionalToVariant can do.
    QVariantList qmlChildren() const;
    QVariantList qmlCast() const;
    QVariant qmlLibraryId() const { return optionalToVariant(libraryId); }
    QVariant qmlBackdrop() const { return optionalToVariant(backdrop); }
};

// A title of the person that is in this server's libraries.
struct PersonCredit
{
    Q_GADGET
    Q_PROPERTY(MediaCard card MEMBER card CONSTANT)
    Q_PROPERTY(QVariant character READ qmlCharacter CONSTANT)

public:
    MediaCard card;
    std::optional<QString> character;
    // The defaulted operator needs MediaCard to be comparable as well; without that it would be
    // deleted and comparing credits would no longer compile.
    bool operator==(const PersonCredit &other) const = default;

private:
    QVariant qmlCharacter() const { return optionalToVariant(character); }
};

// A title the person played in that is not on the server (information only).
struct ElsewhereCredit
{
    Q_GADGET
    Q_PROPERTY(QVariant character READ qmlCharacter CONSTANT)
    Q_PROPERTY(bool isShow MEMBER isShow CONSTANT)
    Q_PROPERTY(QVariant poster READ qmlPoster CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QVariant year READ qmlYear CONSTANT)

public:
    std::optional<QString> character;
    // Has no unknown state, unlike the optional fields around it: a record that nobody filled
    // reads as not being a show.
    bool isShow = false;
    std::optional<QString> poster;
    QString title;
    std::optional<int> year;
    bool operator==(const ElsewhereCredit &other) const = default;

private:
    QVariant qmlCharacter() const { return optionalToVariant(character); }
    QVariant qmlPoster() const { return optionalToVariant(poster); }
    QVariant qmlYear() const { return optionalToVariant(year); }
};

// The person page's answer. The dates stay the server's texts.
struct Person
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QVariant biography READ qmlBiography CONSTANT)
    Q_PROPERTY(QVariant birthday READ qmlBirthday CONSTANT)
    Q_PROPERTY(QVariant deathday READ qmlDeathday CONSTANT)
    Q_PROPERTY(QVariant placeOfBirth READ qmlPlaceOfBirth CONSTANT)
    Q_PROPERTY(QVariant profile READ qmlProfile CONSTANT)
    Q_PROPERTY(QVariantList inLibrary READ qmlInLibrary CONSTANT)
    Q_PROPERTY(QVariantList elsewhere READ qmlElsewhere CONSTANT)

public:
    QString name;
    std::optional<QString> biography;
    std::optional<QString> birthday;
    std::optional<QString> deathday;
    std::optional<QString> placeOfBirth;
    std::optional<QString> profile;
    // The two lists differ in what an entry carries: a title in the library comes with a whole
    // MediaCard, one from elsewhere just with its texts, its year and the show flag.
    QList<PersonCredit> inLibrary;
    QList<ElsewhereCredit> elsewhere;

    static Person fromJson(const QJsonObject &object);

private:
    QVariant qmlBiography() const { return optionalToVariant(biography); }
    QVariant qmlBirthday() const { return optionalToVariant(birthday); }
    QVariant qmlDeathday() const { return optionalToVariant(deathday); }
    QVariant qmlPlaceOfBirth() const { return optionalToVariant(placeOfBirth); }
    QVariant qmlProfile() const { return optionalToVariant(profile); }
    QVariantList qmlInLibrary() const;
    QVariantList qmlElsewhere() const;
};
