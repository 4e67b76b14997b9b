#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QJSEngine;
class QQmlEngine;

// The short local date and time of the settings, account and
// administration pages: "5 Mar 2025 · 09:07" ("5 mrt 2025 · 09:07" in
// Dutch), in the machine's local time.
QString shortDate(const QDateTime &time, const QString &language);
// The same in the active language.
QString shortDate(const QDateTime &time);

// For QML, as the singleton ShortDate, and the pieces the texts share.
class ShortDate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ShortDate &instance();
    static ShortDate *create(QQmlEngine *, QJSEngine *);

    // A month's abbreviation (1 to 12) with fixed names per language:
    // "Mar", "May", "Oct"; Dutch "mrt", "mei", "okt".
    static QString month(int month, const QString &language);
    // A JSON time: an ISO 8601 text as a point in time; a text that does
    // not parse, and any value that is not text, give none.
    static std::optional<QDateTime> date(const QJsonValue &value);

    // shortDate of a date-time or of an ISO 8601 text in the active
    // language; the empty text for anything else. A binding that calls it
    // also reads L.language.
    Q_INVOKABLE QString of(const QVariant &time) const;

private:
    ShortDate() = default;
};
