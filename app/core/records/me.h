/*
 * Plain value types for the account, filled by the fromJson functions and shown to QML as gadgets.
 * Me holds one profile on its own beside the list of profiles, and nothing in the types ties the
 * two together.
 */
#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// One profile of the signed-in account.
struct ProfileSummary
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(int avatar MEMBER avatar CONSTANT)
    Q_PROPERTY(bool isKids MEMBER isKids CONSTANT)
    Q_PROPERTY(bool hasPin MEMBER hasPin CONSTANT)
    Q_PROPERTY(bool isMain MEMBER isMain CONSTANT)

public:
    QString id;
    QString name;
    int avatar = 0;
    bool isKids = false;
    bool hasPin = false;
    bool isMain = false;
    // None when the answer gives no maxAge, which keeps that apart from a limit of 0. It is not a
    // QML property.
    std::optional<int> maxAge;

    static ProfileSummary fromJson(const QJsonObject &object);
};

// The signed-in account, with the raw answer from which profile settings
// are read.
struct Me
{
    Q_GADGET
    Q_PROPERTY(QString username MEMBER username CONSTANT)
    Q_PROPERTY(QString role MEMBER role CONSTANT)
    Q_PROPERTY(bool isAdmin READ isAdmin CONSTANT)

public:
    QJsonObject raw;
    QString username;
    // Also the fallback fromJson passes for an absent role, so changing it changes how such
    // answers read.
    QString role = QStringLiteral("User");
    QString uiLanguage = QStringLiteral("en");
    std::optional<QString> theme;
    ProfileSummary profile;
    QList<ProfileSummary> profiles;

    // The match is exact and case-sensitive: "admin" does not count.
    bool isAdmin() const { return role == QLatin1String("Admin"); }
    bool flag(const QString &key, bool fallback = false) const;
    QString pref(const QString &key, const QString &fallback) const;

    static Me fromJson(const QJsonValue &value);
};
