#pragma once

#include "core/records/media_card.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class L;
class QJSEngine;
class QQmlEngine;

// The small texts of a library's tiles and rows, and the watched mark
// they share. For QML as the singleton LibraryFormats; a binding that
// calls these reads Watched.changes and L.language too, so it runs again
// when either moves.
class LibraryFormats : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // What a watched mark shows, by the first case that holds.
    enum class Mark { None, Check, Count, Progress };

    static LibraryFormats &instance();
    static LibraryFormats *create(QQmlEngine *, QJSEngine *);

    // "–" for none or 0 or less; "45m" below an hour; else "2h 05m".
    static QString runtime(std::optional<int> minutes);
    // Year, running time, content rating and the first three genres
    // (joined with ", "), those that are there, joined with " · ".
    static QString facts(const MediaCard &card);
    // "7 Mar 2024" in local time ("7 mrt 2024" for "nl"); "–" for none.
    static QString date(const std::optional<QDateTime> &time, const QString &language);
    // The picture badge: "SD" for "sd", else the resolution in upper case.
    static QString resolutionBadge(const QString &resolution);
    // The dynamic-range badge: "DV" for "dv", else "HDR".
    static QString rangeBadge(const QString &range);
    // "★ 7.4", or "–" without a rating.
    static QString rating(const std::optional<double> &rating);
    // The watched mark of a card (Watched's view of it) and its text: the
    // unwatched count, or the progress as a whole percentage.
    static Mark mark(const MediaCard &card);
    static QString markText(const MediaCard &card);

    // For QML: a mediaCard value.
    Q_INVOKABLE QString runtimeOf(const QVariant &minutes) const;
    Q_INVOKABLE QString factsOf(const QVariant &card) const;
    Q_INVOKABLE QString dateOf(const QVariant &card) const;
    Q_INVOKABLE QString ratingOf(const QVariant &card) const;
    Q_INVOKABLE QString resolutionOf(const QVariant &card) const;
    Q_INVOKABLE QString rangeOf(const QVariant &card) const;
    // "check", "count", "progress" or "".
    Q_INVOKABLE QString markOf(const QVariant &card) const;
    Q_INVOKABLE QString markTextOf(const QVariant &card) const;
    Q_INVOKABLE bool sortsUp(const QString &sort, bool reversed) const;
    // A details column's share of the width and its header text.
    Q_INVOKABLE int columnWeight(const QString &column) const;
    Q_INVOKABLE QString columnLabel(const QString &column) const;

private:
    LibraryFormats() = default;
};
