/*
 * Turns the fields of one JSON object into typed values, or throws MalformedAnswer with the record
 * and key in the message. A getter first asks present, which folds null and missing into one
 * absent case, then checks the JSON type and converts. Variants with a fallback or a required
 * value are built on the optional ones, so the type check sits in one place per type.
 * Range-limited readers such as year and count go through integer and drop what does not fit. The
 * reader keeps its own object and changes nothing after construction, so fields can be read in any
 * order.
 */
#include "core/records/json_reader.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

JsonReader::JsonReader(const QJsonValue &value, QString what) : m_what(std::move(what))
{
    // Null, an array and an absent value all fail here, so a reader that exists holds an object.
    if (!value.isObject())
        throw MalformedAnswer(QStringLiteral("%1 is not a JSON object").arg(m_what));
    m_object = value.toObject();
}

// Cannot fail, as the caller already has an object. With `what` left empty, messages start with
// the dot, as in ".id: missing".
JsonReader::JsonReader(const QJsonObject &object, QString what)
    : m_object(object), m_what(std::move(what))
{
}

void JsonReader::fail(const QString &key, const QString &problem) const
{
    // All three texts go into one arg call, which fills the places in a single pass. With chained
    // calls, a key that contains "%2" would be taken for a place to fill.
    throw MalformedAnswer(QStringLiteral("%1.%2: %3").arg(m_what, key, problem));
}

QJsonValue JsonReader::present(const QString &key) const
{
    // A missing key already gives Undefined, so turning null into Undefined leaves callers one
    // absent case to test.
    const QJsonValue value = m_object.value(key);
    return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
}

bool JsonReader::has(const QString &key) const
{
    return !present(key).isUndefined();
}

qint64 JsonReader::truncate(double value)
{
    // NaN fails every ordered comparison, so it would slip past both limits below and reach the
    // cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    const double cut = std::trunc(value);
    // 2^63 is exactly representable; anything at or past it is clamped.
    constexpr double limit = 9223372036854775808.0;
    if (cut >= limit)
        return std::numeric_limits<qint64>::max();
    // Strictly less, because -2^63 itself fits in 64 bits. So -2.7 gives -2, and -1e19 gives the
    // lowest value.
    if (cut < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(cut);
}

int JsonReader::clampToInt(qint64 value)
{
    // Clamps before narrowing: 3000000000 becomes 2147483647, where a bare cast would wrap to a
    // negative number.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString JsonReader::shown(QString text)
{
    // Sizes are in UTF-16 units, so a character outside the basic plane counts as two.
    if (text.size() <= shownLength)
        return text;
    // Whether a character boundary stands at the cut depends on what stands
    // just before it and on the character after it (two units when that is
    // a surrogate pair): the finder reads no further, so a text of any
    // length costs the same.
    const qsizetype window = std::min(text.size(), shownLength + 2);
    // The finder works on the text's own buffer without copying it, so the text must stay
    // unchanged until the cut is settled.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), window);
    finder.setPosition(shownLength);
    qsizetype cut = shownLength;
    // Example: a letter at index 4095 with its accent at 4096. The cut at 4096 is no boundary, so
    // it moves back to 4095 and the letter goes along with its accent.
    if (!finder.isAtBoundary()) {
        const qsizetype previous = finder.toPreviousBoundary();
        // Zero or less means that one character fills the whole length. Cutting there would leave
        // nothing but the ellipsis, so the cut stays and at most steps back over half a surrogate
        // pair.
        if (previous > 0)
            cut = previous;
        else if (text.at(cut - 1).isHighSurrogate())
            --cut;
    }
    text.truncate(cut);
    // The ellipsis comes on top of the cut, so the result can be 4097 units long.
    text.append(u'\u2026');
    return text;
}

namespace {

QString inLength(QString text, JsonReader::Length length)
{
    return length == JsonReader::Length::Whole ? text : JsonReader::shown(std::move(text));
}

} // namespace

std::optional<QString> JsonReader::text(const QString &key, Length length) const
{
    const QJsonValue v = present(key);
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isString())
        fail(key, QStringLiteral("not text"));
    return inLength(v.toString(), length);
}

QString JsonReader::text(const QString &key, const QString &fallback, Length length) const
{
    // The fallback replaces a missing or null value, not an empty text, and is returned uncut. A
    // value of the wrong type still throws.
    return text(key, length).value_or(fallback);
}

QString JsonReader::requiredText(const QString &key, Length length) const
{
    const auto v = text(key, length);
    // Empty text counts as present and passes. `fail` does not return, so the dereference below
    // has a value.
    if (!v)
        fail(key, QStringLiteral("missing"));
    return *v;
}

std::optional<bool> JsonReader::boolean(const QString &key) const
{
    const QJsonValue v = present(key);
    if (v.isUndefined())
        return std::nullopt;
    // There is no conversion: the number 1 and the text "true" both fail.
    if (!v.isBool())
        fail(key, QStringLiteral("not a boolean"));
    return v.toBool();
}

bool JsonReader::boolean(const QString &key, bool fallback) const
{
    return boolean(key).value_or(fallback);
}

std::optional<double> JsonReader::number(const QString &key) const
{
    const QJsonValue v = present(key);
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isDouble())
        fail(key, QStringLiteral("not a number"));
    return v.toDouble();
}

double JsonReader::number(const QString &key, double fallback) const
{
    return number(key).value_or(fallback);
}

std::optional<double> JsonReader::seconds(const QString &key) const
{
    const auto value = number(key);
    // A number out of range is treated as absent, while a value that is not a number has already
    // thrown in number(). NaN needs the isfinite test, since it would pass both comparisons.
    if (!value || !std::isfinite(*value) || *value < 0 || *value > maxSeconds)
        return std::nullopt;
    // Rounds to milliseconds: 12.3456 becomes 12.346 and 0.0004 becomes 0.
    return std::round(*value * 1000) / 1000;
}

namespace {

// Compares in 64 bits and narrows afterwards. In the other order, 4294969320 would wrap to 2024 as
// an int and pass for a year.
template<typename T>
std::optional<T> within(std::optional<qint64> value, qint64 lowest, qint64 highest)
{
    if (!value || *value < lowest || *value > highest)
        return std::nullopt;
    return T(*value);
}

} // namespace

std::optional<int> JsonReader::year(const QString &key) const
{
    return within<int>(integer(key), 1, 9999);
}

std::optional<qint64> JsonReader::count(const QString &key) const
{
    // The fraction is gone before the range test, so -0.5 becomes 0 and is accepted, while -1
    // gives none.
    return within<qint64>(integer(key), 0, maxCount);
}

std::optional<int> JsonReader::ordinal(const QString &key) const
{
    return within<int>(integer(key), 0, maxOrdinal);
}

std::optional<qint64> JsonReader::integer(const QString &key) const
{
    const QJsonValue v = present(key);
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isDouble())
        fail(key, QStringLiteral("not a number"));
    // QJsonValue keeps integers that fit 2^53 exactly; larger ones arrive as
    // doubles either way.
    const QVariant raw = v.toVariant();
    // A value held as an integer is taken as it is, without a detour through double. A fraction
    // takes the last line: 7.9 gives 7.
    if (raw.typeId() == QMetaType::LongLong)
        return raw.toLongLong();
    return truncate(v.toDouble());
}

qint64 JsonReader::integer(const QString &key, qint64 fallback) const
{
    return integer(key).value_or(fallback);
}

qint64 JsonReader::requiredInteger(const QString &key) const
{
    const auto v = integer(key);
    if (!v)
        fail(key, QStringLiteral("missing"));
    return *v;
}

std::optional<int> JsonReader::int32(const QString &key) const
{
    const auto v = integer(key);
    if (!v)
        return std::nullopt;
    // Out-of-range values are pulled to the nearest int here, whereas year, count and ordinal
    // answer none for theirs.
    return clampToInt(*v);
}

int JsonReader::int32(const QString &key, int fallback) const
{
    return int32(key).value_or(fallback);
}

std::optional<QJsonObject> JsonReader::objectAt(const QString &key) const
{
    const QJsonValue v = present(key);
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isObject())
        fail(key, QStringLiteral("not an object"));
    return v.toObject();
}

QJsonObject JsonReader::requiredObject(const QString &key) const
{
    const auto v = objectAt(key);
    if (!v)
        fail(key, QStringLiteral("missing"));
    return *v;
}

std::optional<QJsonArray> JsonReader::list(const QString &key) const
{
    const QJsonValue v = present(key);
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isArray())
        fail(key, QStringLiteral("not a list"));
    return v.toArray();
}

// Skipped elements leave no gap: ["a", 5, "b"] gives two texts, so positions may not match those
// in the JSON. An absent list gives none, a list without texts an empty one.
std::optional<QStringList> JsonReader::textsOnly(const QString &key, Length length) const
{
    const auto elements = list(key);
    if (!elements)
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue &element : *elements) {
        if (element.isString())
            texts.append(inLength(element.toString(), length));
    }
    return texts;
}

std::optional<QStringList> JsonReader::texts(const QString &key, Length length) const
{
    const auto elements = list(key);
    if (!elements)
        return std::nullopt;
    QStringList result;
    result.reserve(elements->size());
    for (const QJsonValue &element : *elements) {
        // One wrong element fails the whole answer, so the result has the same length and
        // positions as the JSON list.
        if (!element.isString())
            fail(key, QStringLiteral("an element is not text"));
        result.append(inLength(element.toString(), length));
    }
    return result;
}

std::optional<QString> JsonReader::anyText(const QString &key, Length length) const
{
    return textForm(present(key), length);
}

std::optional<QString> JsonReader::textForm(const QJsonValue &v, Length length)
{
    switch (v.type()) {
    case QJsonValue::String:
        return inLength(v.toString(), length);
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const QVariant raw = v.toVariant();
        if (raw.typeId() == QMetaType::LongLong)
            return QString::number(raw.toLongLong());
        const double d = v.toDouble();
        // Whole numbers print without exponent or fraction, so an id sent as 5 or 5.0 gives the
        // same "5". The bound also keeps the cast within 64 bits.
        if (d == std::trunc(d) && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        // 17 significant digits are enough to read the same double back, at the price of forms
        // like 0.10000000000000001 for 0.1.
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Array:
        // With Length::Shown a long array or object is cut in the middle and is no longer valid
        // JSON; read it Whole if it is to be parsed again.
        return inLength(QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)), length);
    case QJsonValue::Object:
        return inLength(QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)), length);
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> JsonReader::dateTime(const QString &key) const
{
    const auto value = text(key);
    if (!value)
        return std::nullopt;
    return parseDateTime(*value);
}

std::optional<QDateTime> JsonReader::parseDateTime(const QString &text, Qt::TimeSpec zoneless)
{
    // A date, optionally followed by a time of day with an optional
    // fraction and zone. Qt's reader alone would also take a lone time.
    static const QRegularExpression shape(QStringLiteral(
        "^\\d{4}-\\d{2}-\\d{2}([T ]\\d{2}:\\d{2}(:\\d{2}([.,]\\d+)?)?(Z|[+-]\\d{2}(:?\\d{2})?)?)?$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    QString normalized = text;
    // Index 10 is the separator after the date, so "2024-05-01 08:30" gets its T. A date alone
    // becomes midnight UTC.
    if (normalized.size() > 10)
        normalized[10] = u'T';
    else
        normalized += QStringLiteral("T00:00:00Z");
    QDateTime parsed = QDateTime::fromString(normalized, Qt::ISODateWithMs);
    // The pattern checks digits and not the calendar: month 13 gets this far and is dropped here.
    if (!parsed.isValid())
        return std::nullopt;
    // setTimeSpec keeps the clock reading and changes just the zone, so 08:30 stays 08:30 in UTC.
    // It must come before toUTC, which would shift the time by the machine's offset. A text with
    // its own zone skips this: 08:30+02:00 gives 06:30 UTC.
    if (parsed.timeSpec() == Qt::LocalTime && zoneless == Qt::UTC)
        parsed.setTimeSpec(Qt::UTC);
    return parsed.toUTC();
}
