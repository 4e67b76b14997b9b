/*
 * Reads the server's JSON for the library page into typed lists and counts. Genres, artists and
 * letters are arrays and go through readList, which hands each element to a small reader given by
 * the caller; sections and facets are objects and are read on their own. An exception from such a
 * reader ends the whole list, so the caller gets no partial result.
 */
#include "library/library_answers.h"

#include "core/net/api_exception.h"
#include "core/records/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>

QList<HomeSection> readSections(const QJsonValue &value)
{
    const JsonReader r(value, QStringLiteral("recommended"));
    QList<HomeSection> sections = r.records<HomeSection>(QStringLiteral("sections"), HomeSection::fromJson);
    sections.removeIf([](const HomeSection &s) { return s.items.isEmpty(); });
    return sections;
}

// A list answer, each element read by `read`; a `read` that answers an
// optional value leaves out the elements it answers none for. Past `most`
// elements the rest is left unread.
namespace {

template<typename T, typename Read>
QList<T> readList(const QJsonValue &value, const QString &what, Read read,
                  qsizetype most = std::numeric_limits<qsizetype>::max())
{
    if (!value.isArray())
        throw MalformedAnswer(what + QStringLiteral(": not a list"));
    QList<T> list;
    const QJsonArray elements = value.toArray();
    // The limit counts the elements looked at, not those kept, so a list that leaves some out can
    // end up shorter than `most`.
    for (qsizetype i = 0; i < std::min(elements.size(), most); ++i) {
        // Settled at compile time by what `read` returns: an optional is unwrapped or skipped,
        // anything else is appended as it is.
        if constexpr (std::is_same_v<std::decay_t<decltype(read(elements.at(i)))>, std::optional<T>>) {
            if (auto element = read(elements.at(i)))
                list.append(std::move(*element));
        } else {
            list.append(read(elements.at(i)));
        }
    }
    return list;
}

} // namespace

QStringList readGenres(const QJsonValue &value)
{
    return readList<QString>(value, QStringLiteral("genres"), [](const QJsonValue &element) {
        const auto text = JsonReader::textForm(element);
        // An element without a text form fails the whole list instead of being left out.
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
        // A facet that is not an object is passed over, whereas a wrong type inside a facet
        // throws.
        if (!it.value().isObject())
            continue;
        QHash<QString, int> values;
        const JsonReader inner(it.value().toObject(), QStringLiteral("facets"));
        for (const QString &key : inner.object().keys()) {
            // Separates a wrong type, which fails the answer, from a number that count() gives
            // nothing for, which only drops that value.
            if (!inner.object().value(key).isDouble())
                throw MalformedAnswer(QStringLiteral("facets: a count is not a number"));
            // A count that cannot be believed is left out.
            if (const auto count = inner.count(key))
                values.insert(key, int(*count));
        }
        // Entered even when no value was kept, so the facet is then present with an empty hash.
        counts.insert(it.key(), values);
    }
    return counts;
}

QList<LibraryScreenState::Artist> readArtists(const QJsonValue &value)
{
    return readList<LibraryScreenState::Artist>(
        value, QStringLiteral("artists"),
        [](const QJsonValue &element) {
            const JsonReader r(element, QStringLiteral("artist"));
            LibraryScreenState::Artist a;
            a.artist = r.anyText(QStringLiteral("artist")).value_or(QString());
            a.count = r.count(QStringLiteral("count"));
            a.poster = r.text(QStringLiteral("poster"), JsonReader::Length::Whole);
            return a;
        },
        LibraryScreenState::maxArtists);
}

QList<LibraryScreenState::Letter> readLetters(const QJsonValue &value)
{
    return readList<LibraryScreenState::Letter>(
        value, QStringLiteral("letters"),
        [](const QJsonValue &element) -> std::optional<LibraryScreenState::Letter> {
            const JsonReader r(element, QStringLiteral("letter"));
            // A missing index is not a number either and takes this branch.
            if (!r.object().value(QStringLiteral("index")).isDouble())
                r.fail(QStringLiteral("index"), QStringLiteral("not a number"));
            // A letter whose title no query can show is left out.
            const qint64 index = r.requiredInteger(QStringLiteral("index"));
            // Compared while still 64 bits wide. Narrowed first, an index of 4294967296 would turn
            // into 0 and pass as the first title.
            if (index < 0 || index >= LibraryScreenState::maxTitles)
                return std::nullopt;
            return LibraryScreenState::Letter{int(index), r.anyText(QStringLiteral("letter")).value_or(QString())};
        },
        LibraryScreenState::maxLetters);
}

