#pragma once

#include "core/records/result_page.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The records of podcasts and audiobooks, each read from one JSON object
// through JsonReader: an id is the JSON value in its text form whatever its
// type ("null" when absent); integer fields cut a fraction toward zero;
// times are read as ISO 8601 and held in local time (none when the text
// does not parse). A present value of another JSON type throws
// MalformedAnswer. Fields that may be none read as undefined in QML.
//
// Numbers are held to what they can mean (JsonReader's bounds): a saved
// position outside 0 and the length is none (the start), a negative length
// or a count out of range reads as 0, a year outside 1 to 9999 as none; a
// length or an offset past listenMaxSeconds fits nothing and makes the
// answer malformed.

// The longest length or offset a spoken-audio answer may give, in seconds
// (about 115 days).
inline constexpr double listenMaxSeconds = 1e7;

// A followed podcast.
struct Podcast
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QVariant author READ qmlAuthor CONSTANT)
    Q_PROPERTY(QVariant poster READ qmlPoster CONSTANT)
    Q_PROPERTY(qint64 episodes MEMBER episodes CONSTANT)
    Q_PROPERTY(qint64 unplayed MEMBER unplayed CONSTANT)

public:
    QString id = QStringLiteral("null");
    QString title;
    std::optional<QString> author;
    std::optional<QString> poster;
    qint64 episodes = 0;
    qint64 unplayed = 0;

    static Podcast fromJson(const QJsonObject &object);
    bool operator==(const Podcast &other) const = default;

private:
    QVariant qmlAuthor() const;
    QVariant qmlPoster() const;
};

// The feed settings of a followed podcast.
struct PodcastFeed
{
    Q_GADGET
    Q_PROPERTY(QString feedUrl MEMBER feedUrl CONSTANT)
    Q_PROPERTY(bool autoDownload MEMBER autoDownload CONSTANT)
    Q_PROPERTY(qint64 keepEpisodes MEMBER keepEpisodes CONSTANT)
    Q_PROPERTY(QVariant lastCheckedAtUtc READ qmlLastChecked CONSTANT)
    Q_PROPERTY(QVariant lastError READ qmlLastError CONSTANT)

public:
    QString feedUrl;
    bool autoDownload = true;
    qint64 keepEpisodes = 0; // 0 keeps all
    std::optional<QDateTime> lastCheckedAtUtc;
    std::optional<QString> lastError;

    static PodcastFeed fromJson(const QJsonObject &object);
    bool operator==(const PodcastFeed &other) const = default;

private:
    QVariant qmlLastChecked() const;
    QVariant qmlLastError() const;
};

// A hit of the podcast directory search.
struct PodcastSearchResult
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString feedUrl MEMBER feedUrl CONSTANT)
    Q_PROPERTY(QVariant author READ qmlAuthor CONSTANT)
    Q_PROPERTY(QVariant image READ qmlImage CONSTANT)
    Q_PROPERTY(QVariant genre READ qmlGenre CONSTANT)

public:
    QString title;
    QString feedUrl;
    std::optional<QString> author;
    std::optional<QString> image; // an absolute image address
    std::optional<QString> genre;

    static PodcastSearchResult fromJson(const QJsonObject &object);
    bool operator==(const PodcastSearchResult &other) const = default;

private:
    QVariant qmlAuthor() const;
    QVariant qmlImage() const;
    QVariant qmlGenre() const;
};

// A podcast episode.
struct Episode
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QVariant podcastId READ qmlPodcastId CONSTANT)
    Q_PROPERTY(QVariant podcast READ qmlPodcast CONSTANT)
    Q_PROPERTY(QVariant description READ qmlDescription CONSTANT)
    Q_PROPERTY(QVariant publishedUtc READ qmlPublished CONSTANT)
    Q_PROPERTY(double duration MEMBER duration CONSTANT)
    Q_PROPERTY(double position MEMBER position CONSTANT)
    Q_PROPERTY(bool finished MEMBER finished CONSTANT)
    Q_PROPERTY(bool downloaded MEMBER downloaded CONSTANT)
    Q_PROPERTY(bool downloading MEMBER downloading CONSTANT)

public:
    QString id = QStringLiteral("null");
    QString title;
    std::optional<QString> podcastId;
    std::optional<QString> podcast; // the podcast's title
    std::optional<QString> description;
    std::optional<QDateTime> publishedUtc;
    double duration = 0; // seconds; 0 when the server gave none
    double position = 0; // the saved position in seconds
    bool finished = false;
    bool downloaded = false;  // the server holds the audio file
    bool downloading = false; // the server is fetching it

    static Episode fromJson(const QJsonObject &object);
    bool operator==(const Episode &other) const = default;

private:
    QVariant qmlPodcastId() const;
    QVariant qmlPodcast() const;
    QVariant qmlDescription() const;
    QVariant qmlPublished() const;
};

// An audiobook.
struct Book
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QVariant author READ qmlAuthor CONSTANT)
    Q_PROPERTY(QVariant narrator READ qmlNarrator CONSTANT)
    Q_PROPERTY(QVariant poster READ qmlPoster CONSTANT)
    Q_PROPERTY(QVariant year READ qmlYear CONSTANT)
    Q_PROPERTY(double duration MEMBER duration CONSTANT)
    Q_PROPERTY(double position MEMBER position CONSTANT)
    Q_PROPERTY(bool finished MEMBER finished CONSTANT)

public:
    QString id = QStringLiteral("null");
    QString title;
    std::optional<QString> author;
    std::optional<QString> narrator;
    std::optional<QString> poster;
    std::optional<qint64> year;
    double duration = 0; // seconds of the whole book
    double position = 0; // the saved position in the book, in seconds
    bool finished = false;

    static Book fromJson(const QJsonObject &object);
    bool operator==(const Book &other) const = default;

private:
    QVariant qmlAuthor() const;
    QVariant qmlNarrator() const;
    QVariant qmlPoster() const;
    QVariant qmlYear() const;
};

// One audio file of a book (or the one file of an episode): its stream id,
// its length and where it begins in the book, in seconds.
struct BookPart
{
    QString id = QStringLiteral("null");
    double duration = 0;
    double offset = 0;

    static BookPart fromJson(const QJsonObject &object);
    bool operator==(const BookPart &other) const = default;
};

// A chapter of a book, in book time. (Chapter is the video timeline's.)
struct BookChapter
{
    Q_GADGET
    Q_PROPERTY(double start MEMBER start CONSTANT)
    Q_PROPERTY(double end MEMBER end CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)

public:
    double start = 0;
    double end = 0; // 0 when the server gave none
    QString title;

    static BookChapter fromJson(const QJsonObject &object);
    bool operator==(const BookChapter &other) const = default;
};

// The index of the chapter that holds `position`: the last one, searching
// from the end, that starts at or before it; -1 when none does. Chapter
// ends are not looked at.
int chapterAt(const QList<BookChapter> &chapters, double position);

// A podcast's page: the podcast, one page of its episodes and its feed.
struct PodcastDetail
{
    Podcast podcast;
    std::optional<QString> overview;
    QStringList genres;
    // Episodes in the whole list, when told (see Paging).
    std::optional<qint64> total;
    QList<Episode> episodes;
    std::optional<PodcastFeed> feed;
};

// A book's page: the book, its parts in play order and its chapters.
struct BookDetail
{
    Book book;
    std::optional<QString> overview;
    QList<BookPart> parts;
    QList<BookChapter> chapters;
    QList<Book> more;
};

// A podcast library's front page.
struct PodcastOverview
{
    QList<Episode> continueListening;
    QList<Episode> latest;
    QList<Podcast> podcasts;
};

// An author of an audiobook library and how many books they wrote.
struct AuthorCount
{
    QString name;
    qint64 books = 0;
    bool operator==(const AuthorCount &other) const = default;
};

// An audiobook library's front page.
struct BookOverview
{
    QList<AuthorCount> authors;
    qint64 books = 0;
    QList<Book> continueListening;
    QList<Book> recentlyAdded;
};
