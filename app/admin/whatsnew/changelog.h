#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class Api;
class QJSEngine;
class QQmlEngine;

// A titled list of change lines of one language.
struct ChangelogGroup
{
    std::optional<QString> title;
    QStringList items;

    static ChangelogGroup fromJson(const QJsonObject &object);
    // {"title": text or null, "items": [text]}.
    QVariantMap toVariant() const;
};

// One build of the server and the apps in the server's changelog. An
// answer that does not have this shape (a flag that is no boolean, an
// appVersion or title that is no text, a group that is no object) is
// malformed.
struct ChangelogEntry
{
    QString version;
    std::optional<QDateTime> date;
    std::optional<QString> appVersion;
    bool preRelease = false;
    bool installed = false;
    bool available = false;
    // The change lines per language code, in the order the entry gives
    // them.
    QList<QPair<QString, QList<ChangelogGroup>>> languages;

    // `languageOrder` is the order of the codes of "languages" in the
    // answer (a QJsonObject has sorted them); codes it leaves out follow
    // in sorted order.
    static ChangelogEntry fromJson(const QJsonObject &object, const QStringList &languageOrder = {});
    // The groups to show in `language`: that language's, else English,
    // else the entry's first language in the answer's order; none when the
    // entry has none. A
    // language given with no groups stays empty.
    QList<ChangelogGroup> groupsFor(const QString &language) const;
    // Whether the entry's apps are this build of the client: its
    // appVersion is "app-v" and `runningVersion`.
    bool isRunningApp(const QString &runningVersion) const;

    // For the card: version, date (a date-time or null), appVersion (text
    // or null), preRelease, installed, available, thisApp (against the
    // running client's version) and languages (a list of {code, groups},
    // in the entry's order).
    QVariantMap toVariant(const QString &runningVersion) const;
    static ChangelogEntry fromVariant(const QVariantMap &map);
};

// The server's changelog in its order; none when the server has none (it
// answers 404). Other failures pass on.
QCoro::Task<std::optional<QList<ChangelogEntry>>> loadChangelog(std::shared_ptr<Api> api);

// What a changelog card asks of its entry, for QML (the singleton
// Changelog).
class ChangelogView : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Changelog)
    QML_SINGLETON

public:
    static ChangelogView &instance();
    static ChangelogView *create(QQmlEngine *, QJSEngine *);

    // groupsFor of an entry the card holds (ChangelogEntry::toVariant), as
    // a list of {title, items}.
    Q_INVOKABLE QVariantList groups(const QVariantMap &entry, const QString &language) const;

private:
    ChangelogView() = default;
};
