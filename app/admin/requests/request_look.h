#pragma once

#include "core/records/request_records.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class L;
class QJSEngine;
class QQmlEngine;

// How a request's state reads and which colour it takes, in one place for
// the requests page, its tiles and the request dialog. Colours are named
// by their palette role ("ok", "onAir", "bulb", "subtle") or "amber" (the
// one colour of its own, opaque F5A524); the views look the role up in the
// palette that stands where they are.
namespace requestLook {

// The label of a status ("Pending" reads "Waiting for approval"); an
// unknown status is shown as its own text.
QString statusLabel(const L &l, const QString &status);
// The colour of a status line in the own requests.
QString statusTone(const QString &status);

// The strip along the bottom of a candidate's poster: none for a title
// nobody asked for. "Failed" shows as "Approved" on the tile.
struct Badge
{
    QString text;
    QString tone;
    QString icon; // a glyph name of the icon font
    bool operator==(const Badge &other) const = default;
};
std::optional<Badge> badge(const L &l, const RequestCandidate &candidate);

// A candidate's identity: "tv-<tmdbId>" for a series, else
// "movie-<tmdbId>".
QString candidateKey(const RequestCandidate &candidate);
// The same of a candidate held in a QVariant (empty for anything else).
QString candidateKey(const QVariant &candidate);

} // namespace requestLook

// The same for QML, in the active language. A binding that calls these also
// reads `L.language`.
class RequestLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static RequestLook *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QString statusLabel(const QString &status) const;
    Q_INVOKABLE QString statusTone(const QString &status) const { return requestLook::statusTone(status); }
    // A map of text, tone and icon; undefined without a badge.
    Q_INVOKABLE QVariant badge(const QVariant &candidate) const;
    // "<year> · Movie", or "Series" alone without a year.
    Q_INVOKABLE QString kindLine(const QVariant &candidate) const;

private:
    RequestLook() = default;
};
