#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The query of a library's titles: the sort and every filter, and the
// text the server reads them from.
struct LibraryQuery
{
    QString sort = QStringLiteral("title");
    bool reversed = false;
    QString filter = QStringLiteral("all");
    std::optional<QString> genre;
    // Facet key to value code, in the order the keys were first set.
    QList<QPair<QString, QString>> facets;
    std::optional<int> decade;
    std::optional<double> minRating;
    std::optional<int> maxAge;
    std::optional<int> addedDays;

    // The value of a facet, or none.
    std::optional<QString> facet(const QString &key) const;
    // Sets a facet (a key already set keeps its place) or, with none,
    // removes it (setting it again puts it last).
    void setFacet(const QString &key, const std::optional<QString> &value);

    // Any filter but the sort and its direction.
    bool anyFilter() const;
    // Every filter back to its start; the sort and its direction stay.
    void clearFilters();

    // The items query for the page that starts at `skip`; without `skip`
    // the same query without "skip" and "take" (the letters of the
    // titles). Values are form-encoded (a blank as "+").
    QString encode(std::optional<int> skip) const;

    // A rating as the server reads it: the shortest decimal form with at
    // least one decimal ("6.0", "7.5").
    static QString ratingText(double rating);

    bool operator==(const LibraryQuery &) const = default;
};
