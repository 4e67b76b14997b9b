#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <optional>

class L;

// What the podcast and audiobook pages decide on their own data, apart
// from their views: which typed addresses may go to the server, which
// directory images may load, dates and counts in words.

// A feed address as it is sent: the typed text, trimmed, when it is an
// absolute http or https address with a host and holds no blank or control
// character; none for anything else (nothing is sent then). Which hosts the
// server will fetch stays the server's rule.
std::optional<QString> feedAddress(const QString &typed);
// Whether a typed address begins with "http://" or "https://" (in any
// letter case) once trimmed; one without says which form is needed.
bool hasWebScheme(const QString &typed);

// A directory hit's image as an address to load without any header: only
// an absolute http or https address with a host; anything else gives the
// empty address (the view shows its placeholder).
QUrl directoryImage(const std::optional<QString> &image);

// A date in a fixed pattern per language: "Mar 5, 2025", Dutch
// "5 mrt 2025"; the local date of `time`.
QString mediumDate(const QDateTime &time, const QString &language);

// How many episodes a reload of the podcast page asks for: as many as are
// shown, held between 50 and 200.
int reloadTake(qsizetype loaded);

// The choices of "Episodes to keep": 3, 5, 10, 25, 50 and 0 (all), then
// the current value when it is none of them.
QList<qint64> keepChoices(qint64 current);
// "The newest <n>", or "All of them" for 0.
QString keepText(const L &l, qint64 keep);

