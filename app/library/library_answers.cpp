#include "library/library_answers.h"

#include "core/net/api_exception.h"
#include "core/records/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>

QList<HomeSection> readSections(const QJsonValue &value)
{
    const JsonReader r(value, QStringLiteral("recommended"));
    QList<HomeSection> sections = r.records<HomeSection>(QStringLiteral("sections"), HomeSection::fromJson);
    sections.removeIf([](const HomeSection &s) { return s.items.isEmpty(); });
    return sections;
}

// A list answer, each element read by `read`.
namespace {

template<typename T, typename Read>
QList<T> readList(const QJsonValue &value, const QString &what, Read read)
{
    if (!value.isArray())
        throw MalformedAnswer(what + QStringLiteral(": not a list"));
    QList<T> list;
    for (const QJsonValue &element : value.toArray())
        list.append(read(element));
    return list;
}

} // namespace

QStringList readGenres(const QJsonValue &value)
{
    return readList<QString>(value, QStringLiteral("genres"), [](const QJsonValue &element) {
        const auto text = JsonReader::textForm(element);
        if (!text)
            throw MalformedAnswer(QStringLiteral("genres: an element is null"));
        return *text;
    });
}

FacetCounts readFacets(const QJsonValue &value)
{
    if (!value.isObject())
        throw MalformedAnswer(QStringLiteral("facets: not an object"));
    FacetCounts counts;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isObject())
            continue;
        QHash<QString, int> values;
        const QJsonObject inner = it.value().toObject();
        for (auto v = inner.begin(); v != inner.end(); ++v) {
            if (!v.value().isDouble())
                throw MalformedAnswer(QStringLiteral("facets: a count is not a number"));
            values.insert(v.key(), JsonReader::clampToInt(JsonReader::truncate(v.value().toDouble())));
        }
        counts.insert(it.key(), values);
    }
    return counts;
}

QList<LibraryScreenState::Artist> readArtists(const QJsonValue &value)
{
    return readList<LibraryScreenState::Artist>(value, QStringLiteral("artists"), [](const QJsonValue &element) {
        const JsonReader r(element, QStringLiteral("artist"));
        LibraryScreenState::Artist a;
        a.artist = r.anyText(QStringLiteral("artist")).value_or(QString());
        a.count = JsonReader::clampToInt(r.integer(QStringLiteral("count"), 0));
        a.poster = r.text(QStringLiteral("poster"), JsonReader::Length::Whole);
        return a;
    });
}

QList<LibraryScreenState::Letter> readLetters(const QJsonValue &value)
{
    return readList<LibraryScreenState::Letter>(value, QStringLiteral("letters"), [](const QJsonValue &element) {
        const JsonReader r(element, QStringLiteral("letter"));
        if (!r.object().value(QStringLiteral("index")).isDouble())
            r.fail(QStringLiteral("index"), QStringLiteral("not a number"));
        LibraryScreenState::Letter l;
        l.index = JsonReader::clampToInt(r.requiredInteger(QStringLiteral("index")));
        l.letter = r.anyText(QStringLiteral("letter")).value_or(QString());
        return l;
    });
}

