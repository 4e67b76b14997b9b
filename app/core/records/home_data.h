#pragma once

#include "core/records/media_card.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QVariant>
#include <optional>

// One row of cards of the home page or of a library's recommendations.
struct HomeSection
{
    Q_GADGET
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QVariant title READ qmlTitle CONSTANT)
    Q_PROPERTY(QVariantList items READ qmlItems CONSTANT)
    Q_PROPERTY(QVariant rowType READ qmlRowType CONSTANT)
    Q_PROPERTY(QVariant param READ qmlParam CONSTANT)
    Q_PROPERTY(QVariant libraryName READ qmlLibraryName CONSTANT)

public:
    // "continue", "watchlist", "recent", "recommendation" or another kind.
    QString kind = QStringLiteral("recent");
    std::optional<QString> title;
    QList<MediaCard> items;
    std::optional<QString> rowType; // the kind of a recommendation row
    std::optional<QString> param;   // the parameter of a recommendation row
    std::optional<QString> libraryName;

    static HomeSection fromJson(const QJsonObject &object);
    bool operator==(const HomeSection &other) const = default;

private:
    QVariant qmlTitle() const { return optionalToVariant(title); }
    QVariantList qmlItems() const;
    QVariant qmlRowType() const { return optionalToVariant(rowType); }
    QVariant qmlParam() const { return optionalToVariant(param); }
    QVariant qmlLibraryName() const { return optionalToVariant(libraryName); }
};

// The answer of GET /api/home: an optional hero and the rows.
struct HomeData
{
    Q_GADGET
    Q_PROPERTY(QVariant hero READ qmlHero CONSTANT)
    Q_PROPERTY(QVariantList sections READ qmlSections CONSTANT)

public:
    std::optional<MediaCard> hero;
    QList<HomeSection> sections;

    static HomeData fromJson(const QJsonObject &object);
    bool operator==(const HomeData &other) const = default;

private:
    QVariant qmlHero() const { return optionalToVariant(hero); }
    QVariantList qmlSections() const;
};
