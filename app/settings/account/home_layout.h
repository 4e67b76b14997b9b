#pragma once

#include "core/net/api.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class L;

// The rows of the home page and the libraries kept off it, as the server
// stores them, with what names the rows (libraries, collections and the
// recommendation rows).
struct HomeLayout
{
    struct Section
    {
        QString id;
        bool visible = true;
    };

    QList<Section> sections;
    QStringList hiddenLibraries;
    QJsonArray libraries;
    QJsonArray collections;
    QJsonArray rows;

    // Throws MalformedAnswer for a value of the wrong kind.
    static HomeLayout fromJson(const QJsonObject &object);

    // A row's name in `l`'s language, by its id: "continue", "watchlist",
    // "rec:<fields>" (a recommendation row: its type is the second field,
    // its library the last, unless the rows name them), "collection:<id>",
    // "recent:<library id>".
    QString label(const L &l, const QString &id) const;
    // The body of the save: {"sections": [{"id", "visible"}...],
    // "hiddenLibraries": [...]}, in the current order.
    JsonBody body() const;
};
