#pragma once

#include "core/records/media_card.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

// One request made earlier: a title the user asked the server to get.
struct MediaRequest
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(QVariant year READ qmlYear CONSTANT)
    Q_PROPERTY(QVariant poster READ qmlPoster CONSTANT)
    Q_PROPERTY(QVariant adminNote READ qmlAdminNote CONSTANT)
    Q_PROPERTY(QVariant itemId READ qmlItemId CONSTANT)
    Q_PROPERTY(bool own MEMBER own CONSTANT)

public:
    QString id = QStringLiteral("null");
    QString title;
    QString status = QStringLiteral("Pending");
    std::optional<int> year;
    std::optional<QString> poster;
    std::optional<QString> adminNote;
    std::optional<QString> itemId;
    bool own = true; // the signed-in user's own request

    static MediaRequest fromJson(const QJsonObject &object);
    bool operator==(const MediaRequest &other) const = default;

private:
    QVariant qmlYear() const { return optionalToVariant(year); }
    QVariant qmlPoster() const { return optionalToVariant(poster); }
    QVariant qmlAdminNote() const { return optionalToVariant(adminNote); }
    QVariant qmlItemId() const { return optionalToVariant(itemId); }
};

// A title the user may ask the server to get.
struct RequestCandidate
{
    Q_GADGET
    Q_PROPERTY(qint64 tmdbId MEMBER tmdbId CONSTANT)
    Q_PROPERTY(bool isTv MEMBER isTv CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QVariant year READ qmlYear CONSTANT)
    Q_PROPERTY(QVariant poster READ qmlPoster CONSTANT)
    Q_PROPERTY(QVariant overview READ qmlOverview CONSTANT)
    Q_PROPERTY(QVariant itemId READ qmlItemId CONSTANT)
    Q_PROPERTY(QVariant status READ qmlStatus CONSTANT)
    Q_PROPERTY(bool onServer MEMBER onServer CONSTANT)

public:
    qint64 tmdbId = 0; // the title's id in the outside catalogue
    bool isTv = false;
    QString title;
    std::optional<int> year;
    std::optional<QString> poster;
    std::optional<QString> overview;
    std::optional<QString> itemId;
    std::optional<QString> status;
    bool onServer = false;

    static RequestCandidate fromJson(const QJsonObject &object);
    // This candidate with the status of the request just made for it.
    RequestCandidate requested(const MediaRequest &request) const;
    bool operator==(const RequestCandidate &other) const = default;

private:
    QVariant qmlYear() const { return optionalToVariant(year); }
    QVariant qmlPoster() const { return optionalToVariant(poster); }
    QVariant qmlOverview() const { return optionalToVariant(overview); }
    QVariant qmlItemId() const { return optionalToVariant(itemId); }
    QVariant qmlStatus() const { return optionalToVariant(status); }
};

// One category of the discovery rows.
struct DiscoverCategory
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QVariant nameNl READ qmlNameNl CONSTANT)

public:
    QString id = QStringLiteral("null");
    QString name; // English
    std::optional<QString> nameNl;

    static DiscoverCategory fromJson(const QJsonObject &object);
    // The Dutch name for a language code that begins with "nl" when there
    // is one, else the English name.
    Q_INVOKABLE QString label(const QString &language) const;
    bool operator==(const DiscoverCategory &other) const = default;

private:
    QVariant qmlNameNl() const { return optionalToVariant(nameNl); }
};

// One result of the online subtitle search.
struct SubtitleHit
{
    Q_GADGET
    Q_PROPERTY(qint64 fileId MEMBER fileId CONSTANT)
    Q_PROPERTY(QString language MEMBER language CONSTANT)
    Q_PROPERTY(QString release MEMBER release CONSTANT)
    Q_PROPERTY(QVariant uploader READ qmlUploader CONSTANT)
    Q_PROPERTY(int downloads MEMBER downloads CONSTANT)
    Q_PROPERTY(bool hashMatch MEMBER hashMatch CONSTANT)
    Q_PROPERTY(bool hearingImpaired MEMBER hearingImpaired CONSTANT)
    Q_PROPERTY(bool machineTranslated MEMBER machineTranslated CONSTANT)

public:
    qint64 fileId = 0; // sent back to download the file
    QString language;
    QString release;
    std::optional<QString> uploader;
    int downloads = 0;
    bool hashMatch = false; // made for exactly this video file
    bool hearingImpaired = false;
    bool machineTranslated = false;

    static SubtitleHit fromJson(const QJsonObject &object);
    bool operator==(const SubtitleHit &other) const = default;

private:
    QVariant qmlUploader() const { return optionalToVariant(uploader); }
};
