#pragma once

#include "library/library_query.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class L;

// How many titles have each value of each facet: facet key to value code
// to count.
using FacetCounts = QHash<QString, QHash<QString, int>>;

// One choice button of a library's sort and filter row: its options in
// order (the first one of a highlighted pick means "no filter"; an invalid
// QVariant stands for none) and the current value.
struct FilterPick
{
    struct Option
    {
        QVariant value;
        QString text;
    };

    QString key; // "sort", "watched", "genre", "decade", "rating", "age", "added" or a facet key
    QString icon;
    QString label;
    QVariant value;
    QList<Option> options;
    bool highlight = false;

    // The position of the current value among the options, or -1.
    int current() const;
    // Highlighted and off its first option.
    bool active() const;
    // The label while a highlighted pick is not active; otherwise the text
    // of the current value, or the label when no option has it.
    QString text() const;
};

// The sort and filter row of a library page.
class LibraryFilters
{
public:
    // The facets in their order, each with its value codes.
    static const QStringList &facetKeys();
    static const QStringList &facetValues(const QString &facet);

    // The sort keys a kind offers, in order, and their texts.
    static QStringList sortKeys(const QString &kind);
    static QString sortText(const L &l, const QString &kind, const QString &key);

    // The picks of the row in order, for a kind, the query and the lists
    // the page loaded.
    static QList<FilterPick> picks(const L &l, const QString &kind, const LibraryQuery &query,
                                   const QStringList &genres, const FacetCounts &counts);
    // The query after choosing `value` in the pick `key`: another sort key
    // also sets the order back to normal.
    static void apply(LibraryQuery &query, const QString &key, const QVariant &value);
};
