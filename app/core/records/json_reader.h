#pragma once

#include "core/net/api_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDateTime>
#include <QJsonValue>
#include <QStringList>
#include <optional>
#include <type_traits>

// Reads one JSON object of a server answer by the house rules: a key that is
// missing or null is absent; a key that is present must have the JSON type
// its field needs, else the whole answer is malformed (MalformedAnswer);
// numbers may be integers or floating point, and integer fields cut the
// fraction toward zero.
//
// Texts are read for showing: one longer than `shownLength` is cut to what a
// screen can show (see `shown`), so a huge text never stalls a page that lays
// it out. A text the client sends back or opens (an id, a token, an address)
// is read with `Length::Whole` and stays exactly as the server gave it.
class JsonReader
{
public:
    enum class Length { Shown, Whole };
    // A few screens of text: the most a page shows of one server text.
    static constexpr qsizetype shownLength = 4096;

    // `what` names the record in failure messages.
    JsonReader(const QJsonValue &value, QString what);
    explicit JsonReader(const QJsonObject &object, QString what = QString());

    const QJsonObject &object() const { return m_object; }
    bool has(const QString &key) const;

    std::optional<QString> text(const QString &key, Length length = Length::Shown) const;
    QString text(const QString &key, const QString &fallback, Length length = Length::Shown) const;
    QString requiredText(const QString &key, Length length = Length::Shown) const;

    std::optional<bool> boolean(const QString &key) const;
    bool boolean(const QString &key, bool fallback) const;

    std::optional<qint64> integer(const QString &key) const;
    qint64 integer(const QString &key, qint64 fallback) const;
    qint64 requiredInteger(const QString &key) const;
    // An integer field held as int: cut toward zero, clamped to its range.
    std::optional<int> int32(const QString &key) const;
    int int32(const QString &key, int fallback) const;

    std::optional<double> number(const QString &key) const;
    double number(const QString &key, double fallback) const;

    // Numbers held to what they can mean, so that a hostile one is none
    // (the field's absent case) and never reaches a screen or the server:
    // a length or a position in seconds, 0 to `maxSeconds`, in whole
    // milliseconds (a smaller one is 0);
    std::optional<double> seconds(const QString &key) const;
    // a year, 1 to 9999;
    std::optional<int> year(const QString &key) const;
    // a count of things, 0 to `maxCount` (a fraction cut toward zero);
    std::optional<qint64> count(const QString &key) const;
    // a place in a sequence (a track's number on its disc), 0 to
    // `maxOrdinal`.
    std::optional<int> ordinal(const QString &key) const;
    // About 115 days: longer than any recording.
    static constexpr double maxSeconds = 1e7;
    static constexpr qint64 maxCount = 999999999;
    static constexpr int maxOrdinal = 9999;

    std::optional<QJsonObject> objectAt(const QString &key) const;
    QJsonObject requiredObject(const QString &key) const;

    std::optional<QJsonArray> list(const QString &key) const;
    // A list whose every element must be text.
    std::optional<QStringList> texts(const QString &key, Length length = Length::Shown) const;
    // The text elements of a list; other elements are left out.
    std::optional<QStringList> textsOnly(const QString &key, Length length = Length::Shown) const;
    // A value of any JSON type in its text form (a number as its decimal
    // text, true as "true").
    std::optional<QString> anyText(const QString &key, Length length = Length::Shown) const;
    // A text in ISO 8601 as a date and time in UTC (a text without a zone
    // is taken as UTC); a text that does not parse gives none, a value
    // that is not text fails.
    std::optional<QDateTime> dateTime(const QString &key) const;

    // Reads each element of a list as a record; every element must be an
    // object. A `read` that answers an optional record leaves out the
    // elements it answers none for.
    template<typename Record, typename Read>
    QList<Record> records(const QString &key, Read read) const
    {
        QList<Record> result;
        const auto elements = list(key);
        if (!elements)
            return result;
        for (const QJsonValue &element : *elements) {
            if (!element.isObject())
                fail(key, QStringLiteral("an element is not an object"));
            if constexpr (std::is_same_v<std::decay_t<decltype(read(element.toObject()))>, std::optional<Record>>) {
                if (auto record = read(element.toObject()))
                    result.append(std::move(*record));
            } else {
                result.append(read(element.toObject()));
            }
        }
        return result;
    }

    [[noreturn]] void fail(const QString &key, const QString &problem) const;

    // The text form of any JSON value, as anyText reads it; none for null
    // and undefined.
    static std::optional<QString> textForm(const QJsonValue &value, Length length = Length::Shown);
    // The text as far as a screen shows it: a text longer than `shownLength`
    // is cut there and ends in an ellipsis. The cut falls between two
    // characters as a reader sees them (a surrogate pair, or a letter with
    // its accents, stays whole); only a single character longer than the
    // whole length is cut inside, and then never inside a surrogate pair.
    static QString shown(QString text);
    // ISO 8601 date and time (with or without fraction and zone) in UTC;
    // none when the text does not parse. A text without a zone is taken in
    // `zoneless` (UTC, or the machine's local time).
    static std::optional<QDateTime> parseDateTime(const QString &text, Qt::TimeSpec zoneless = Qt::UTC);

    // A JSON number as an integer, fraction cut toward zero, clamped to the
    // 64-bit range.
    static qint64 truncate(double value);
    // An integer field held as int: clamped to its range.
    static int clampToInt(qint64 value);

private:
    QJsonValue present(const QString &key) const; // Undefined when absent

    QJsonObject m_object;
    QString m_what;
};
