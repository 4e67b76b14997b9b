// Reading the server's records: media cards, item details, people,
// requests, discovery, subtitles, home rows and linked servers. Each row
// reads one JSON object and checks named fields (through the records' own
// properties, "a.0.b" walks into nested records and lists), or expects the
// whole answer to be malformed.
#include "test_program.h"
#include "core/net/api.h"
#include "core/records/home_data.h"
#include "core/records/item_detail.h"
#include "core/records/json_reader.h"
#include "core/records/linked_server.h"
#include "core/records/media_card.h"
#include "core/records/request_records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <functional>
#include <limits>

namespace {

// Keeps the record's own type inside the QVariant, so that step() can reach its properties through
// the meta object.
template<typename T>
QVariant gadget(const T &record)
{
    return QVariant::fromValue(record);
}

// Reads one record of the named kind, as a QVariant holding the gadget.
QVariant read(const QString &kind, const QJsonObject &object)
{
    // The table is built once, on the first call. A kind that is not in it gives an empty
    // function, and calling that throws std::bad_function_call, so a new kind must be entered here
    // before a row uses it.
    static const QHash<QString, std::function<QVariant(const QJsonObject &)>> readers{
        {"card", [](const QJsonObject &o) { return gadget(MediaCard::fromJson(o)); }},
        {"item", [](const QJsonObject &o) { return gadget(ItemDetail::fromJson(o)); }},
        {"ratings", [](const QJsonObject &o) { return gadget(Ratings::fromJson(o)); }},
        {"cast", [](const QJsonObject &o) { return gadget(CastMember::fromJson(o)); }},
        {"person", [](const QJsonObject &o) { return gadget(Person::fromJson(o)); }},
        {"candidate", [](const QJsonObject &o) { return gadget(RequestCandidate::fromJson(o)); }},
        {"request", [](const QJsonObject &o) { return gadget(MediaRequest::fromJson(o)); }},
        {"category", [](const QJsonObject &o) { return gadget(DiscoverCategory::fromJson(o)); }},
        {"subtitle", [](const QJsonObject &o) { return gadget(SubtitleHit::fromJson(o)); }},
        {"section", [](const QJsonObject &o) { return gadget(HomeSection::fromJson(o)); }},
        {"home", [](const QJsonObject &o) { return gadget(HomeData::fromJson(o)); }},
        {"linked", [](const QJsonObject &o) { return gadget(LinkedServer::fromJson(o)); }},
    };
    return readers.value(kind)(object);
}

// One step into a record (a property) or a list (an index).
QVariant step(const QVariant &value, const QString &name)
{
    // Lists are walked by index only when they come as one of these two types. Any other value
    // goes on to the property lookup below.
    if (value.metaType().id() == QMetaType::QVariantList || value.metaType().id() == QMetaType::QStringList) {
        bool ok = false;
        const int index = name.toInt(&ok);
        const QVariantList list = value.toList();
        // Tested before the index check, because "length" is not a number and would be refused
        // there.
        if (name == QLatin1String("length"))
            return int(list.size());
        // Throws instead of returning an invalid value. An invalid value means "none" to
        // readings(), so a mistyped index could otherwise pass as an absent field.
        if (!ok || index < 0 || index >= list.size())
            throw std::runtime_error(("no element " + name).toStdString());
        return list.at(index);
    }
    // A value without a meta object has no fields to step into. Stepping into an absent record
    // ends here as well, so "nextUp.id" throws when there is no next item.
    const QMetaObject *meta = value.metaType().metaObject();
    if (!meta)
        throw std::runtime_error(("not a record at " + name).toStdString());
    // The name must be that of a declared property of the record. A misspelt one throws, for the
    // same reason as a bad index.
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index < 0)
        throw std::runtime_error(("no field " + name).toStdString());
    // constData() points at the record held inside the QVariant, which is what readOnGadget()
    // expects.
    return meta->property(index).readOnGadget(value.constData());
}

// Takes one step for each part of the path. "children.0.type" reads the list property children,
// then its element 0, then that card's type.
QVariant field(const QVariant &record, const QString &path)
{
    QVariant value = record;
    for (const QString &name : path.split(u'.'))
        value = step(value, name);
    return value;
}

// Stops the whole test program on a bad fixture. Without this a typo in a row of malformed_data()
// could be taken for a malformed answer, and one in readings_data() for missing fields.
QJsonObject parse(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("bad fixture: %s", json.constData());
    return doc.object();
}

// An invalid QVariant. In an expected map it says that the field must have no value, which differs
// from an empty text or 0.
const QVariant none;

// Lets a row write its expected fields as one braced list of mixed types. A key given twice keeps
// the later value.
QVariantMap fields(std::initializer_list<std::pair<QString, QVariant>> list)
{
    QVariantMap map;
    for (const auto &[key, value] : list)
        map.insert(key, value);
    return map;
}

// Builds an item answer whose cast has the ids 0 to members - 1, with names m0, m1 and so on. The
// ids in nameless get no name. The extra text is raw JSON and becomes one more element at the end,
// not counted in members.
QByteArray castOf(int members, QList<int> nameless, const QByteArray &extra = {})
{
    QJsonArray cast;
    for (int i = 0; i < members; ++i) {
        QJsonObject member{{"id", i}};
        if (!nameless.contains(i))
            member.insert("name", QStringLiteral("m%1").arg(i));
        cast.append(member);
    }
    QByteArray json = QJsonDocument(cast).toJson(QJsonDocument::Compact);
    // The last character is the closing bracket, so the extra element goes in just before it. The
    // comma presumes at least one member in front.
    if (!extra.isEmpty())
        json.insert(json.size() - 1, "," + extra);
    return R"({"item":{"id":"1"},"cast":)" + json + "}";
}

} // namespace

// Slots ending in _data fill the table for the slot of the same name, which then runs once per
// row. The other slots run once. Q_OBJECT in a source file needs the moc include at the end.
class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readings_data();
    void readings();
    void malformed_data();
    void malformed();
    void fileLabels_data();
    void fileLabels();
    void seasonSummaries();
    void itemListsAndAnyValues();
    void castMemberPath_data();
    void castMemberPath();
    void categoryLabel_data();
    void categoryLabel();
    void candidateTakesTheRequestStatus();
    void linkedServerBrowsable();
    void dateTimes_data();
    void dateTimes();
    void longTextsAreCut_data();
    void longTextsAreCut();
    void longTextsInRecords();
};

// A row checks just the fields it names, so a short row says nothing about the others. Expected
// fields set to none must be absent, not merely empty.
void TestRecords::readings_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QVariantMap>("expected");

    // Media card.
    QTest::newRow("card: only an id")
        << "card" << QByteArray(R"({"id":"42"})")
        << fields({{"id", "42"}, {"type", "Movie"}, {"title", ""}, {"progress", 0.0}, {"watched", false},
                   {"genres", QStringList()}, {"covers", QStringList()}, {"year", none}, {"poster", none},
                   {"backdrop", none}, {"still", none}, {"logo", none}, {"showTitle", none}, {"showId", none},
                   {"season", none}, {"episode", none}, {"overview", none}, {"runtimeMinutes", none},
                   {"contentRating", none}, {"rating", none}, {"subtitle", none}, {"upNext", none},
                   {"unwatched", none}, {"addedAtUtc", none}, {"resolution", none}, {"dynamicRange", none},
                   {"episodeCode", none}, {"isEpisode", false}, {"isWide", false}});
    // A null is treated like a missing key: a field with a default takes it, as type takes
    // "Movie", and the others stay without a value.
    QTest::newRow("card: null values are absent")
        << "card" << QByteArray(R"({"id":"1","type":null,"title":null,"progress":null,"genres":null,"year":null})")
        << fields({{"type", "Movie"}, {"title", ""}, {"progress", 0.0}, {"genres", QStringList()}, {"year", none}});
    // A show id may be of another type and becomes text. The card's own id may not:
    // malformed_data() refuses 42 there.
    QTest::newRow("card: showId 42 reads as text")
        << "card" << QByteArray(R"({"id":"1","showId":42})") << fields({{"showId", "42"}});
    QTest::newRow("card: showId true reads as text")
        << "card" << QByteArray(R"({"id":"1","showId":true})") << fields({{"showId", "true"}});
    // Toward zero means that -2.9 becomes -2 and not -3. An unwatched of 0.5 becomes 0, which is
    // still a value and not none.
    QTest::newRow("card: integers cut toward zero")
        << "card" << QByteArray(R"({"id":"1","season":2.9,"episode":-2.9,"runtimeMinutes":95.99,"unwatched":0.5})")
        << fields({{"season", 2}, {"episode", -2}, {"runtimeMinutes", 95}, {"unwatched", 0}});
    // The value goes to the nearest end of the int range. The year is stricter: out of range it
    // becomes none, as the next rows show.
    QTest::newRow("card: integers past the range are clamped")
        << "card" << QByteArray(R"({"id":"1","season":-1e300})")
        << fields({{"season", std::numeric_limits<int>::min()}});
    // Hostile years are none: no year is shown.
    QTest::newRow("card: a year of 301 digits") << "card" << QByteArray(R"({"id":"1","year":1e300})")
                                                << fields({{"year", QVariant()}});
    QTest::newRow("card: the smallest 64-bit year")
        << "card" << QByteArray(R"({"id":"1","year":-9223372036854775808})") << fields({{"year", QVariant()}});
    // Unlike season and episode, where 0 is kept, a year of 0 counts as no year.
    QTest::newRow("card: year 0") << "card" << QByteArray(R"({"id":"1","year":0})") << fields({{"year", QVariant()}});
    QTest::newRow("card: year 9999") << "card" << QByteArray(R"({"id":"1","year":9999})") << fields({{"year", 9999}});
    // A whole number in the JSON still fills a floating field: 1 reads as 1.0.
    QTest::newRow("card: floating fields keep the fraction")
        << "card" << QByteArray(R"({"id":"1","progress":1,"rating":7.25})")
        << fields({{"progress", 1.0}, {"rating", 7.25}});
    // The code, isEpisode and isWide are not in the JSON but worked out from the season, episode
    // and type. Season 1 and episode 2 are padded to two digits. The key "unknown" is ignored, so
    // a server may send more than the record knows.
    QTest::newRow("card: every field")
        << "card"
        << QByteArray(R"({"id":"e1","type":"Episode","title":"Pilot","year":2001,"poster":"/p","backdrop":"/b",)"
                      R"("still":"/s","logo":"/l","progress":0.4,"watched":true,"showTitle":"Show","showId":"s1",)"
                      R"("season":1,"episode":2,"overview":"Story","runtimeMinutes":44,"contentRating":"PG",)"
                      R"("genres":["Drama","Crime"],"rating":8.1,"covers":["/c1"],"upNext":"S01E03",)"
                      R"("unwatched":3,"resolution":"4K","dynamicRange":"HDR10","unknown":{"x":1}})")
        << fields({{"id", "e1"}, {"type", "Episode"}, {"title", "Pilot"}, {"year", 2001}, {"poster", "/p"},
                   {"backdrop", "/b"}, {"still", "/s"}, {"logo", "/l"}, {"progress", 0.4}, {"watched", true},
                   {"showTitle", "Show"}, {"showId", "s1"}, {"season", 1}, {"episode", 2}, {"overview", "Story"},
                   {"runtimeMinutes", 44}, {"contentRating", "PG"},
                   {"genres", QStringList{"Drama", "Crime"}}, {"rating", 8.1}, {"covers", QStringList{"/c1"}},
                   {"upNext", "S01E03"}, {"unwatched", 3}, {"resolution", "4K"}, {"dynamicRange", "HDR10"},
                   {"episodeCode", QString::fromUtf8("S01 \u00B7 E02")}, {"isEpisode", true}, {"isWide", true}});
    // Two digits is a least width and not a fixed one: 120 keeps all three.
    QTest::newRow("card: long episode numbers are not cut")
        << "card" << QByteArray(R"({"id":"1","season":10,"episode":120})")
        << fields({{"episodeCode", QString::fromUtf8("S10 \u00B7 E120")}});
    // Zero is a real number here, so the code is present. A test for "not zero" instead of "has a
    // value" would lose it.
    QTest::newRow("card: season 0 episode 0")
        << "card" << QByteArray(R"({"id":"1","season":0,"episode":0})")
        << fields({{"episodeCode", QString::fromUtf8("S00 \u00B7 E00")}});
    // The code needs both numbers; with one of them missing there is none at all, not half a code.
    QTest::newRow("card: season without episode has no code")
        << "card" << QByteArray(R"({"id":"1","season":3})") << fields({{"episodeCode", none}});
    // Type names are compared with their exact case, so "episode" is just an unknown type and not
    // an error.
    QTest::newRow("card: lower-case episode is neither episode nor wide")
        << "card" << QByteArray(R"({"id":"1","type":"episode"})")
        << fields({{"isEpisode", false}, {"isWide", false}});
    QTest::newRow("card: music videos, videos and extras are wide")
        << "card" << QByteArray(R"({"id":"1","type":"Extra"})") << fields({{"isWide", true}});
    // A text that is no date costs only this field. A date of another JSON type fails the card, as
    // malformed_data() shows.
    QTest::newRow("card: a date that does not parse is none")
        << "card" << QByteArray(R"({"id":"1","addedAtUtc":"last tuesday"})") << fields({{"addedAtUtc", none}});
    // 10:20:30.5 at two hours ahead is 08:20:30.500 in UTC. The record holds the UTC time and not
    // the offset it came with.
    QTest::newRow("card: a date in UTC")
        << "card" << QByteArray(R"({"id":"1","addedAtUtc":"2024-03-01T10:20:30.5+02:00"})")
        << fields({{"addedAtUtc", QDateTime(QDate(2024, 3, 1), QTime(8, 20, 30, 500), Qt::UTC)}});

    // Item detail.
    QTest::newRow("item: only the item")
        << "item" << QByteArray(R"({"item":{"id":"1"}})")
        << fields({{"item.id", "1"}, {"nextUp", none}, {"studio", none}, {"ratings.imdb", none},
                   {"tagline", none}, {"children.length", 0}, {"cast.length", 0}, {"resumeSeconds", 0.0},
                   {"inWatchlist", false}, {"following", false}, {"libraryId", none}, {"backdrop", none},
                   {"files", QStringList()}});
    // These two parts are optional enough to be ignored when they are not objects. The ratings
    // record exists even then, with empty fields, which is why the path "ratings.imdb" can still
    // be walked.
    QTest::newRow("item: next item and ratings that are not objects are none")
        << "item" << QByteArray(R"({"item":{"id":"1"},"nextUp":"x","ratings":"n/a"})")
        << fields({{"nextUp", none}, {"ratings.imdb", none}, {"ratings.tmdb", none},
                   {"ratings.rottenTomatoes", none}, {"ratings.metacritic", none}});
    // Of the ratings, 91.7 is cut to 91 while 7.5 keeps its fraction, since rottenTomatoes is an
    // integer field and imdb is not. The number libraryId becomes text, and the backdrop comes
    // from the nested show.
    QTest::newRow("item: every field")
        << "item"
        << QByteArray(R"({"item":{"id":"1","title":"Film"},"nextUp":{"id":"2"},"studio":"S","tagline":"T",)"
                      R"("ratings":{"imdb":7.5,"tmdb":8,"rottenTomatoes":91.7,"metacritic":64},)"
                      R"("resumeSeconds":12.5,"inWatchlist":true,"following":true,"libraryId":7,)"
                      R"("show":{"backdrop":"/sb"}})")
        << fields({{"item.title", "Film"}, {"nextUp.id", "2"}, {"studio", "S"}, {"tagline", "T"},
                   {"ratings.imdb", 7.5}, {"ratings.tmdb", 8.0}, {"ratings.rottenTomatoes", 91},
                   {"ratings.metacritic", 64}, {"resumeSeconds", 12.5}, {"inWatchlist", true},
                   {"following", true}, {"libraryId", "7"}, {"backdrop", "/sb"}});
    QTest::newRow("item: a show without a backdrop")
        << "item" << QByteArray(R"({"item":{"id":"1"},"show":{}})") << fields({{"backdrop", none}});
    // Of 20 members the ids 2, 5 and 8 have no name and are skipped, not counted. The fifteen kept
    // are therefore 0, 1, 3, 4, 6, 7 and 9 to 17: index 2 is m3 and the last is m17.
    QTest::newRow("item: the first 15 named cast members")
        << "item" << castOf(20, {2, 5, 8})
        << fields({{"cast.length", 15}, {"cast.0.name", "m0"}, {"cast.2.name", "m3"}, {"cast.14.name", "m17"},
                   {"cast.14.id", 17}});
    // Reading stops once fifteen named members are found, so the text after them does no harm.
    // After fourteen the same text fails the answer, as a row of malformed_data() shows.
    QTest::newRow("item: cast past the fifteenth named member is not read")
        << "item" << castOf(15, {}, "\"junk\"") << fields({{"cast.length", 15}});
    // The presence of the key "type" makes a child a full card, even when its value is null. The
    // card then takes the default type, and "episodes" is ignored as an unknown key.
    QTest::newRow("item: a child with type null is a full card")
        << "item" << QByteArray(R"({"item":{"id":"1"},"children":[{"id":"c","type":null,"episodes":10}]})")
        << fields({{"children.0.type", "Movie"}, {"children.0.watched", false}});
    // The first child has a type and is read as a card. The second has none, so it is read as a
    // season summary and gets the type "Season". Both kinds share one list, in the order they
    // came.
    QTest::newRow("item: children in the answer's order")
        << "item"
        << QByteArray(R"({"item":{"id":"1"},"children":[{"id":"e1","type":"Episode"},{"id":"s2","season":2}]})")
        << fields({{"children.length", 2}, {"children.0.type", "Episode"}, {"children.1.type", "Season"},
                   {"children.1.season", 2}});

    // Ratings, cast member, person.
    QTest::newRow("ratings: integers cut, floating kept")
        << "ratings" << QByteArray(R"({"imdb":6,"rottenTomatoes":99.99})")
        << fields({{"imdb", 6.0}, {"tmdb", none}, {"rottenTomatoes", 99}, {"metacritic", none}});
    // A member needs neither id nor name to be read. Leaving out the nameless is done by the item,
    // not here.
    QTest::newRow("cast: defaults")
        << "cast" << QByteArray(R"({})")
        << fields({{"id", none}, {"name", ""}, {"character", none}, {"profile", none}});
    QTest::newRow("person: defaults")
        << "person" << QByteArray(R"({})")
        << fields({{"name", ""}, {"biography", none}, {"birthday", none}, {"deathday", none},
                   {"placeOfBirth", none}, {"profile", none}, {"inLibrary.length", 0}, {"elsewhere.length", 0}});
    // Blanks, line breaks and tabs alone count as no biography, so a page has no empty block to
    // show.
    QTest::newRow("person: a biography of blanks is none")
        << "person" << QByteArray(R"({"biography":"  \n\t "})") << fields({{"biography", none}});
    // Only the test for emptiness looks past blanks: the kept text is not trimmed.
    QTest::newRow("person: other biographies stay unchanged")
        << "person" << QByteArray(R"({"biography":" Born. "})") << fields({{"biography", " Born. "}});
    // isShow is true for exactly "tv". Neither "TV" nor the number 3 fails the answer; both just
    // read as not a show. The year 1999.5 is cut to 1999.
    QTest::newRow("person: credits")
        << "person"
        << QByteArray(R"({"name":"A","birthday":"1970-01-02","inLibrary":[{"card":{"id":"9"},"character":"Ann"}],)"
                      R"("elsewhere":[{"mediaType":"tv","year":1999.5},{"mediaType":"TV","title":"X"},{"mediaType":3}]})")
        << fields({{"birthday", "1970-01-02"}, {"inLibrary.0.card.id", "9"}, {"inLibrary.0.character", "Ann"},
                   {"elsewhere.0.isShow", true}, {"elsewhere.0.year", 1999}, {"elsewhere.0.title", ""},
                   {"elsewhere.1.isShow", false}, {"elsewhere.1.title", "X"}, {"elsewhere.2.isShow", false}});

    // Requests, discovery, subtitles.
    QTest::newRow("candidate: a tmdbId of 7.0 reads 7; no mediaType is a film")
        << "candidate" << QByteArray(R"({"tmdbId":7.0})")
        << fields({{"tmdbId", 7}, {"isTv", false}, {"title", ""}, {"year", none}, {"poster", none},
                   {"overview", none}, {"itemId", none}, {"status", none}, {"onServer", false}});
    QTest::newRow("candidate: only \"tv\" is a series")
        << "candidate" << QByteArray(R"({"tmdbId":1,"mediaType":"tv"})") << fields({{"isTv", true}});
    QTest::newRow("candidate: other media types are films")
        << "candidate" << QByteArray(R"({"tmdbId":1,"mediaType":"TV"})") << fields({{"isTv", false}});
    // This field is compared and not read as text, so even a list gives a film. Other fields of a
    // wrong type, such as the tmdbId, fail the candidate.
    QTest::newRow("candidate: a media type of any kind never fails")
        << "candidate" << QByteArray(R"({"tmdbId":1,"mediaType":[1]})") << fields({{"isTv", false}});
    // An id of any kind is taken, so a missing one becomes the text "null" and does not fail.
    // Without word from the server a request counts as pending and as the user's own.
    QTest::newRow("request: defaults")
        << "request" << QByteArray(R"({})")
        << fields({{"id", "null"}, {"title", ""}, {"status", "Pending"}, {"year", none}, {"poster", none},
                   {"adminNote", none}, {"itemId", none}, {"own", true}});
    QTest::newRow("request: an id of any kind")
        << "request" << QByteArray(R"({"id":12,"own":false,"status":"Approved"})")
        << fields({{"id", "12"}, {"own", false}, {"status", "Approved"}});
    QTest::newRow("category: defaults")
        << "category" << QByteArray(R"({})") << fields({{"id", "null"}, {"name", ""}, {"nameNl", none}});
    // The fileId is given even in the row of defaults because it is required: without it the
    // record is malformed. 123.9 is cut to 123.
    QTest::newRow("subtitle: defaults")
        << "subtitle" << QByteArray(R"({"fileId":123.9})")
        << fields({{"fileId", 123}, {"language", ""}, {"release", ""}, {"uploader", none}, {"downloads", 0},
                   {"hashMatch", false}, {"hearingImpaired", false}, {"machineTranslated", false}});

    // Home rows.
    QTest::newRow("home: nothing")
        << "home" << QByteArray(R"({})") << fields({{"hero", none}, {"sections.length", 0}});
    // A section without a kind and one with a null kind both become "recent". The second section
    // has no items at all and is still kept as a row.
    QTest::newRow("home: hero and rows")
        << "home" << QByteArray(R"({"hero":{"id":"h"},"sections":[{"items":[{"id":"a"},{"id":"b"}]},{"kind":null}]})")
        << fields({{"hero.id", "h"}, {"sections.length", 2}, {"sections.0.kind", "recent"},
                   {"sections.0.items.1.id", "b"}, {"sections.1.kind", "recent"}});
    QTest::newRow("section: every field")
        << "section"
        << QByteArray(R"({"kind":"recommendation","title":"T","rowType":"genre","param":"Drama","libraryName":"Films"})")
        << fields({{"kind", "recommendation"}, {"title", "T"}, {"rowType", "genre"}, {"param", "Drama"},
                   {"libraryName", "Films"}, {"items.length", 0}});

    // Linked server.
    QTest::newRow("linked: defaults")
        << "linked" << QByteArray(R"({})") << fields({{"id", "null"}, {"name", ""}, {"online", true}});
    // Linked servers take an id of any kind, like requests. Online is true unless the answer says
    // otherwise, so this row has to send false.
    QTest::newRow("linked: a number id")
        << "linked" << QByteArray(R"({"id":3,"name":"Cabin","online":false})")
        << fields({{"id", "3"}, {"name", "Cabin"}, {"online", false}});
}

void TestRecords::readings()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, json);
    QFETCH(QVariantMap, expected);

    QVariant record;
    // A malformed answer is turned into a failure of this row that tells the reason. The checks of
    // the fields stay outside the try, so a bad path in a row is not mistaken for a malformed
    // answer.
    try {
        record = read(kind, parse(json));
    } catch (const MalformedAnswer &e) {
        QFAIL(qPrintable("malformed: " + e.reason()));
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant actual = field(record, it.key());
        // Handled first, because an expected none is a test for absence and not a comparison of
        // values.
        if (!it.value().isValid()) {
            QVERIFY2(!actual.isValid(), qPrintable(it.key() + " should be none, is " + actual.toString()));
            continue;
        }
        // Without this check a missing field would be reported below as a plain difference from an
        // empty text, which hides the cause.
        QVERIFY2(actual.isValid(), qPrintable(it.key() + " is none"));
        // Both sides are turned into string lists, so a field that holds its texts in another list
        // type still compares, and QCOMPARE tells which element differs.
        if (it.value().typeId() == QMetaType::QStringList) {
            QCOMPARE(actual.toStringList(), it.value().toStringList());
            continue;
        }
        // Numbers in two QVariants compare by value even when their types differ, so an int in a
        // row can match a field of a wider integer type.
        QVERIFY2(actual == it.value(),
                 qPrintable(QStringLiteral("%1: %2 != %3").arg(it.key(), actual.toString(), it.value().toString())));
    }
}

// Each row holds one fault in an otherwise acceptable record, so that the failure can only come
// from what its name says. When a field becomes required, the other rows of that kind need it too,
// or they would pass for the wrong reason.
void TestRecords::malformed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("card: id is a number") << "card" << QByteArray(R"({"id":42})");
    // The id is the one required field of a card. The next row shows that a null counts as missing
    // for required fields as well.
    QTest::newRow("card: no id") << "card" << QByteArray(R"({"title":"x"})");
    QTest::newRow("card: null id") << "card" << QByteArray(R"({"id":null})");
    QTest::newRow("card: title is a number") << "card" << QByteArray(R"({"id":"1","title":5})");
    QTest::newRow("card: season is text") << "card" << QByteArray(R"({"id":"1","season":"2"})");
    // A number is not taken for a boolean, not even 1.
    QTest::newRow("card: watched is a number") << "card" << QByteArray(R"({"id":"1","watched":1})");
    QTest::newRow("card: genres is text") << "card" << QByteArray(R"({"id":"1","genres":"Drama"})");
    // One wrong element fails the whole card; the good genre before it is not kept on its own.
    QTest::newRow("card: a genre is a number") << "card" << QByteArray(R"({"id":"1","genres":["Drama",1]})");
    // A null field reads as absent, but a null inside a list of texts is a wrong element.
    QTest::newRow("card: a cover is null") << "card" << QByteArray(R"({"id":"1","covers":[null]})");
    QTest::newRow("card: date is a number") << "card" << QByteArray(R"({"id":"1","addedAtUtc":5})");

    QTest::newRow("item: no item") << "item" << QByteArray(R"({"tagline":"x"})");
    QTest::newRow("item: item is text") << "item" << QByteArray(R"({"item":"1"})");
    QTest::newRow("item: the item card fails") << "item" << QByteArray(R"({"item":{"id":1}})");
    // Compare the "nextUp":"x" row of readings_data(): something that is no object is ignored, but
    // an object has to be a complete card, and this one has no id.
    QTest::newRow("item: a next item that is an object and fails")
        << "item" << QByteArray(R"({"item":{"id":"1"},"nextUp":{"title":"x"}})");
    // The same rule for ratings: once it is an object, its fields are checked like those of any
    // record.
    QTest::newRow("item: ratings object with a text rating")
        << "item" << QByteArray(R"({"item":{"id":"1"},"ratings":{"imdb":"7"}})");
    QTest::newRow("item: a child is not an object") << "item" << QByteArray(R"({"item":{"id":"1"},"children":[1]})");
    // With the key "type" present the child is a full card, where watched is a boolean. In a
    // season summary the same key is a count, so 10 would be right there.
    QTest::newRow("item: a full card child with a count for watched")
        << "item" << QByteArray(R"({"item":{"id":"1"},"children":[{"id":"c","type":null,"watched":10}]})");
    // A summary takes defaults for its other fields, but the id must be there and must be text,
    // since the season counts are kept under it.
    QTest::newRow("item: a season summary without id")
        << "item" << QByteArray(R"({"item":{"id":"1"},"children":[{"title":"S1"}]})");
    QTest::newRow("item: a season summary with a number id")
        << "item" << QByteArray(R"({"item":{"id":"1"},"children":[{"id":5}]})");
    QTest::newRow("item: cast is an object") << "item" << QByteArray(R"({"item":{"id":"1"},"cast":{}})");
    // Only fourteen named members come before the text, so the reader is still looking for the
    // fifteenth when it meets it.
    QTest::newRow("item: a cast element before the fifteenth named member")
        << "item" << castOf(14, {}, "\"junk\"");
    // A cast id is a number, the other way round from a card's id.
    QTest::newRow("item: a cast member with a text id")
        << "item" << QByteArray(R"({"item":{"id":"1"},"cast":[{"id":"5","name":"A"}]})");
    // Unlike nextUp and ratings, a show that is not an object is not ignored.
    QTest::newRow("item: show is text") << "item" << QByteArray(R"({"item":{"id":"1"},"show":"x"})");
    QTest::newRow("item: show backdrop is a number")
        << "item" << QByteArray(R"({"item":{"id":"1"},"show":{"backdrop":1}})");
    QTest::newRow("item: a file is not an object") << "item" << QByteArray(R"({"item":{"id":"1"},"files":["4K"]})");
    QTest::newRow("item: audio is an object")
        << "item" << QByteArray(R"({"item":{"id":"1"},"files":[{"audio":{}}]})");
    // The label is made from the first track, so that element must be an object.
    QTest::newRow("item: the first audio track is not an object")
        << "item" << QByteArray(R"({"item":{"id":"1"},"files":[{"audio":["aac"]}]})");
    // The height is read strictly, whereas a codec or range of another type is passed over, as
    // fileLabels_data() shows.
    QTest::newRow("item: a height in text")
        << "item" << QByteArray(R"({"item":{"id":"1"},"files":[{"height":"1080"}]})");
    QTest::newRow("item: lists is an object") << "item" << QByteArray(R"({"item":{"id":"1"},"lists":{}})");
    QTest::newRow("item: resume point in text")
        << "item" << QByteArray(R"({"item":{"id":"1"},"resumeSeconds":"12"})");

    // A credit in the library must have its card; the character alone is not enough.
    QTest::newRow("person: a credit without its card")
        << "person" << QByteArray(R"({"inLibrary":[{"character":"A"}]})");
    QTest::newRow("person: an elsewhere credit is text") << "person" << QByteArray(R"({"elsewhere":["x"]})");
    QTest::newRow("person: biography is a number") << "person" << QByteArray(R"({"biography":1})");

    QTest::newRow("candidate: no tmdbId") << "candidate" << QByteArray(R"({"title":"x"})");
    // The text "7" is not converted to a number. Ids that become text accept any kind, but ids
    // that are numbers accept only numbers.
    QTest::newRow("candidate: tmdbId in text") << "candidate" << QByteArray(R"({"tmdbId":"7"})");
    QTest::newRow("candidate: onServer in text") << "candidate" << QByteArray(R"({"tmdbId":7,"onServer":"yes"})");
    QTest::newRow("request: own is a number") << "request" << QByteArray(R"({"own":1})");
    QTest::newRow("category: name is a list") << "category" << QByteArray(R"({"name":["x"]})");
    QTest::newRow("subtitle: fileId in text") << "subtitle" << QByteArray(R"({"fileId":"123"})");
    QTest::newRow("subtitle: no fileId") << "subtitle" << QByteArray(R"({"language":"en"})");

    // A failure deep inside reaches the top: one bad item among good ones makes the whole home
    // answer malformed, and no part of it is returned.
    QTest::newRow("home: an item that is not an object")
        << "home" << QByteArray(R"({"sections":[{"items":[{"id":"a"},5]}]})");
    QTest::newRow("home: a section that is not an object") << "home" << QByteArray(R"({"sections":[[]]})");
    QTest::newRow("home: a hero that is not an object") << "home" << QByteArray(R"({"hero":"h"})");
    // The hero is read as a full card, so the text year fails it and the home answer with it.
    QTest::newRow("home: a card inside fails") << "home" << QByteArray(R"({"hero":{"id":"h","year":"1999"}})");
    QTest::newRow("section: kind is a number") << "section" << QByteArray(R"({"kind":1})");

    // A linked server may lack its own id, but each library in it must have one.
    QTest::newRow("linked: a library without id") << "linked" << QByteArray(R"({"libraries":[{"name":"x"}]})");
    QTest::newRow("linked: online in text") << "linked" << QByteArray(R"({"online":"true"})");
}

void TestRecords::malformed()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, json);
    // Any other exception type, or none, fails the row. parse() runs inside too, but it ends the
    // program on a bad fixture instead of throwing.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, read(kind, parse(json)));
    // Never a server error: pages that catch ApiException let it pass.
    try {
        // Read a second time to see which handler takes the exception. The one for ApiException
        // stands first, so it would catch a MalformedAnswer that had been derived from it.
        read(kind, parse(json));
    } catch (const ApiException &) {
        QFAIL("a malformed answer must not be an ApiException");
    } catch (const MalformedAnswer &) {
    }
}

// Each row gives one file object. The parts come in the order resolution, video codec, dynamic
// range, audio, joined by a middle dot, and an absent part leaves no dot behind.
void TestRecords::fileLabels_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("label");

    const QString dot = QString::fromUtf8(" \u00B7 ");
    // The codecs are put in capitals and six channels read as 5.1. The second track is left out,
    // since only the first one makes the label.
    QTest::newRow("4K HDR with 5.1 audio")
        << QByteArray(R"({"height":2160,"width":3840,"videoCodec":"hevc","dynamicRange":"HDR10",)"
                      R"("audio":[{"codec":"eac3","channels":6},{"codec":"aac"}]})")
        << "4K" + dot + "HEVC" + dot + "HDR10" + dot + "EAC3 5.1";
    // SDR is the ordinary case and is not named. The width of 1280 gives 720p although the height
    // is 800.
    QTest::newRow("720p without SDR and audio")
        << QByteArray(R"({"height":800,"width":1280,"videoCodec":"h264","dynamicRange":"SDR"})")
        << "720p" + dot + "H264";
    QTest::newRow("1080p") << QByteArray(R"({"height":1080,"width":1920})") << "1080p";
    QTest::newRow("720p") << QByteArray(R"({"height":720,"width":1280})") << "720p";
    // The width of 3840 decides here: by height alone 1600 would not reach the 2160 of the first
    // row. Wide films have such cropped pictures.
    QTest::newRow("wide 4K of little height") << QByteArray(R"({"height":1600,"width":3840})") << "4K";
    QTest::newRow("height 1 is SD") << QByteArray(R"({"height":1})") << "SD";
    // The height has to be there before a resolution is told at all, so a width that would mean 4K
    // adds nothing on its own.
    QTest::newRow("a width without a height has no resolution") << QByteArray(R"({"width":3840})") << "";
    QTest::newRow("nothing") << QByteArray(R"({})") << "";
    // Both values are simply passed over. They are used for display only, and a wrong type does
    // not fail the item.
    QTest::newRow("codec and range of another type add nothing")
        << QByteArray(R"({"videoCodec":5,"dynamicRange":true})") << "";
    QTest::newRow("mono") << QByteArray(R"({"audio":[{"codec":"aac","channels":1}]})") << "AAC mono";
    QTest::newRow("2 channels") << QByteArray(R"({"audio":[{"codec":"aac","channels":2}]})") << "AAC stereo";
    // One channel is mono, and any other number below six falls back to stereo, the odd values 0
    // and -3 of the next rows included.
    QTest::newRow("5 channels") << QByteArray(R"({"audio":[{"codec":"aac","channels":5}]})") << "AAC stereo";
    QTest::newRow("0 channels") << QByteArray(R"({"audio":[{"codec":"aac","channels":0}]})") << "AAC stereo";
    QTest::newRow("negative channels") << QByteArray(R"({"audio":[{"codec":"aac","channels":-3}]})") << "AAC stereo";
    // Seven is at least six but not yet eight, so it counts as 5.1. Ten is past eight and counts
    // as 7.1.
    QTest::newRow("7 channels") << QByteArray(R"({"audio":[{"codec":"dts","channels":7}]})") << "DTS 5.1";
    QTest::newRow("10 channels") << QByteArray(R"({"audio":[{"codec":"truehd","channels":10}]})") << "TRUEHD 7.1";
    QTest::newRow("no channels is stereo") << QByteArray(R"({"audio":[{"codec":"ac3"}]})") << "AC3 stereo";
    // The audio part is the codec, a blank and the channels. A missing codec leaves the first of
    // these empty, and the blank stays.
    QTest::newRow("no codec begins with the blank") << QByteArray(R"({"audio":[{"channels":8}]})") << " 7.1";
    QTest::newRow("an empty audio list adds nothing") << QByteArray(R"({"height":480,"audio":[]})") << "SD";
}

void TestRecords::fileLabels()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, label);
    // The file is wrapped in the smallest item that reads. Each file gives one entry in the list,
    // so a file that says nothing about itself gives an empty label and not a shorter list.
    const QJsonObject answer{{"item", QJsonObject{{"id", "1"}}}, {"files", QJsonArray{parse(file)}}};
    QCOMPARE(ItemDetail::fromJson(answer).files, QStringList{label});
}

// Children without a "type" are season summaries. In these, watched and episodes are counts, from
// which both the card's watched flag and the item's seasonCounts are made.
void TestRecords::seasonSummaries()
{
    const ItemDetail detail = ItemDetail::fromJson(parse(
        R"({"item":{"id":"show","type":"Show"},"children":[)"
        R"({"id":"s1","title":"Season 1","poster":"/p1","year":2001,"season":1,"episodes":10,"watched":10},)"
        R"({"id":"s2","season":2.9,"episodes":8,"watched":3.7},)"
        R"({"id":"s0","episodes":0,"watched":0},)"
        R"({"id":"s1","episodes":12,"watched":11}]})"));

    // All four summaries become cards, the repeated id s1 included. The counts further down are
    // kept by id and so hold only three.
    QCOMPARE(detail.children.size(), 4);
    const MediaCard &first = detail.children.at(0);
    QCOMPARE(first.type, QStringLiteral("Season"));
    QCOMPARE(first.title, QStringLiteral("Season 1"));
    QCOMPARE(first.poster, std::optional<QString>("/p1"));
    QCOMPARE(first.year, std::optional<int>(2001));
    QCOMPARE(first.season, std::optional<int>(1));
    // 10 of 10 episodes are watched, so the season is.
    QVERIFY(first.watched);
    QCOMPARE(first.progress, 0.0);
    QVERIFY(first.genres.isEmpty() && first.covers.isEmpty());
    QCOMPARE(detail.children.at(1).season, std::optional<int>(2));
    // 3 of 8 is not all. The season number 2.9 in the same summary is cut to 2.
    QVERIFY(!detail.children.at(1).watched);
    // Here 0 of 0 are equal counts, so comparing the two numbers alone would call an empty season
    // watched.
    QVERIFY2(!detail.children.at(2).watched, "a season without episodes is never watched");
    QVERIFY(detail.children.at(2).title.isEmpty());
    QVERIFY(!detail.children.at(3).watched);

    // Counts cut to integers; a later summary with the same id replaces
    // the earlier entry.
    QCOMPARE(detail.seasonCounts.size(), 3);
    // The fourth child has the id of the first, so its 12 and 11 take the place of 10 and 10. The
    // first card keeps the flag from its own counts.
    QCOMPARE(detail.seasonCounts.value("s1"), (SeasonCount{12, 11}));
    QCOMPARE(detail.seasonCounts.value("s2"), (SeasonCount{8, 3}));
    QCOMPARE(detail.seasonCounts.value("s0"), (SeasonCount{0, 0}));
}

void TestRecords::itemListsAndAnyValues()
{
    const ItemDetail detail =
        ItemDetail::fromJson(parse(R"({"item":{"id":"1"},"lists":["a",7,true,null,"a"],"libraryId":"lib"})"));
    // Values of other types become text, the null is skipped, and the second "a" falls together
    // with the first because the result is a set.
    QCOMPARE(detail.lists, (QSet<QString>{"a", "7", "true"}));
    QCOMPARE(detail.libraryId, std::optional<QString>("lib"));
}

// A member with an id is addressed by it, and the name in the first row is then ignored. Without
// an id the name goes into the query, encoded as in a web form.
void TestRecords::castMemberPath_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("path");

    QTest::newRow("by id") << QByteArray(R"({"id":31,"name":"A B"})") << "/api/people/31";
    QTest::newRow("id cut to an integer") << QByteArray(R"({"id":31.9,"name":"A"})") << "/api/people/31";
    // This is 2^53 - 1, far past 32 bits. It shows that the id is neither narrowed nor written
    // with an exponent.
    QTest::newRow("large id") << QByteArray(R"({"id":9007199254740991})") << "/api/people/9007199254740991";
    // The letter Ü is encoded as its two UTF-8 bytes, C3 and 9C, and the blank becomes a plus.
    QTest::newRow("by name, blank as plus") << QByteArray(R"({"name":"Ü 2"})") << "/api/people?name=%C3%9C+2";
    // A plus in the name must become %2B, since a bare one would be read back as a blank. The
    // percent sign becomes %25 for the same reason.
    QTest::newRow("reserved characters are encoded")
        << QByteArray(R"({"name":"a&b=c+d/e?#%"})") << "/api/people?name=a%26b%3Dc%2Bd%2Fe%3F%23%25";
    QTest::newRow("unreserved characters stay") << QByteArray(R"({"name":"Jo-Ann_O.~"})")
                                                << "/api/people?name=Jo-Ann_O.~";
}

void TestRecords::castMemberPath()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, path);
    QCOMPARE(CastMember::fromJson(parse(json)).apiPath(), path);
}

void TestRecords::categoryLabel_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("label");

    const QByteArray both = R"({"name":"Trending","nameNl":"Populair"})";
    QTest::newRow("nl with a Dutch name") << both << "nl" << "Populair";
    // A region after the language, with a hyphen or an underscore, does not matter: the Dutch name
    // is still used.
    QTest::newRow("nl-BE with a Dutch name") << both << "nl-BE" << "Populair";
    QTest::newRow("nl_NL with a Dutch name") << both << "nl_NL" << "Populair";
    QTest::newRow("en") << both << "en" << "Trending";
    // The language code is compared with its case, so capitals fall back to the general name.
    QTest::newRow("NL in capitals") << both << "NL" << "Trending";
    // An empty Dutch name counts as missing, so the category does not lose its label.
    QTest::newRow("nl with an empty Dutch name") << QByteArray(R"({"name":"Trending","nameNl":""})") << "nl"
                                                << "Trending";
    QTest::newRow("nl without a Dutch name") << QByteArray(R"({"name":"Trending"})") << "nl" << "Trending";
}

void TestRecords::categoryLabel()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, language);
    QFETCH(QString, label);
    QCOMPARE(DiscoverCategory::fromJson(parse(json)).label(language), label);
}

// requested() returns a copy of the candidate with the status of the new request. The answer for
// the request tells no status here, so it is the default "Pending" that replaces "Declined".
void TestRecords::candidateTakesTheRequestStatus()
{
    const RequestCandidate candidate = RequestCandidate::fromJson(
        parse(R"({"tmdbId":5,"mediaType":"tv","title":"T","year":2020,"poster":"/p","status":"Declined"})"));
    const MediaRequest request = MediaRequest::fromJson(parse(R"({"id":"r1","title":"Other"})"));
    const RequestCandidate requested = candidate.requested(request);
    // Comparing whole records proves that nothing but the status changed: the request has the
    // title "Other", and the candidate still has "T".
    RequestCandidate expected = candidate;
    expected.status = QStringLiteral("Pending");
    QCOMPARE(requested, expected);
    QCOMPARE(candidate.status, std::optional<QString>("Declined")); // the original stays
}

// Hidden libraries and those of the kind "Music" are left out, and the rest keep their order. The
// kind is compared with its case, so "music" stays, and so does a library that tells no kind.
void TestRecords::linkedServerBrowsable()
{
    const LinkedServer server = LinkedServer::fromJson(parse(
        R"({"id":"ls","libraries":[{"id":"f","kind":"Movies","hidden":true},{"id":"m","kind":"Music"},)"
        R"({"id":"s","kind":"Shows"},{"id":"x","kind":"music"},{"id":"p"}]})"));
    QStringList ids;
    for (const Library &library : server.browsable())
        ids.append(library.id);
    QCOMPARE(ids, (QStringList{"s", "x", "p"}));
    QVERIFY(server.online);
}

void TestRecords::dateTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: none

    // Hides the none of the namespace above. The column holds a QDateTime, so an invalid one
    // stands for "not a date" here.
    const QDateTime none;
    QTest::newRow("UTC") << "2024-03-01T10:20:30Z" << QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30), Qt::UTC);
    // A QDateTime holds milliseconds, so of .1234567 the first three digits remain.
    QTest::newRow("fraction of seven digits")
        << "2024-03-01T10:20:30.1234567Z" << QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30, 123), Qt::UTC);
    // The zone lies behind UTC, so the offset is added: 00:30 plus 1:30 is 02:00 on the same day.
    QTest::newRow("offset") << "2024-03-01T00:30:00-01:30"
                            << QDateTime(QDate(2024, 3, 1), QTime(2, 0), Qt::UTC);
    // A time without a zone is not taken as the local time of the machine, so the result does not
    // depend on where the program runs.
    QTest::newRow("no zone is UTC") << "2024-03-01T10:20:30" << QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30), Qt::UTC);
    // A date alone means midnight in UTC, while a time alone, further down, has no day to belong
    // to and is none.
    QTest::newRow("a date alone") << "2024-03-01" << QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC);
    QTest::newRow("blank between date and time")
        << "2024-03-01 10:20" << QDateTime(QDate(2024, 3, 1), QTime(10, 20), Qt::UTC);
    QTest::newRow("a time alone") << "10:20:30" << none;
    // The day is not carried over to the 1st of March; a date that does not exist is none.
    QTest::newRow("no such day") << "2024-02-30T10:00:00Z" << none;
    QTest::newRow("hour 25") << "2024-03-01T25:00:00Z" << none;
    QTest::newRow("words") << "yesterday" << none;
    QTest::newRow("empty") << "" << none;
    // The whole text must be a date. A good beginning is not enough.
    QTest::newRow("trailing text") << "2024-03-01T10:20:30Zjunk" << none;
}

void TestRecords::dateTimes()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const auto parsed = JsonReader::parseDateTime(text);
    QCOMPARE(parsed.has_value(), expected.isValid());
    if (parsed) {
        QCOMPARE(*parsed, expected);
        // Two QDateTime values are equal when they mean the same moment, whatever their zones, so
        // the zone needs its own check.
        QCOMPARE(parsed->timeSpec(), Qt::UTC);
    }
}

// The limit counts UTF-16 units. The rows put characters of several units at the cut, where the
// text must end before the character instead of inside it.
void TestRecords::longTextsAreCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("kept"); // units kept before the ellipsis; -1: the whole text

    constexpr qsizetype limit = JsonReader::shownLength;
    const QString pair = QStringLiteral("\U0001F600"); // two UTF-16 units
    QTest::newRow("a short text") << QStringLiteral("Ab\u00E9") << qsizetype(-1);
    // A text of just the limit is left whole and gets no ellipsis; one more unit and it is cut.
    QTest::newRow("exactly the length") << QString(limit, u'a') << qsizetype(-1);
    QTest::newRow("one past the length") << QString(limit + 1, u'a') << limit;
    QTest::newRow("a line of 10 MB") << QString(10 * 1024 * 1024, u'x') << limit;
    // The pairs start at unit 0, so the cut at the limit falls between two of them. This expects
    // shownLength to be an even number.
    QTest::newRow("a million characters of two units")
        << pair.repeated(1000000) << limit;
    // The first pair takes the units limit - 1 and limit, so the cut would fall in its middle. The
    // whole pair goes and limit - 1 units are kept.
    QTest::newRow("a surrogate pair across the cut")
        << QString(limit - 1, u'a') + pair.repeated(10) << limit - 1;
    // Here the pair takes the last two units before the cut and fits, so nothing is given up.
    QTest::newRow("a surrogate pair just before the cut")
        << QString(limit - 2, u'a') + pair + QString(10, u'b') << limit;
    // The letter is the last unit inside the limit and its accent the first one outside. Cutting
    // between them would show a bare "e", so both go.
    QTest::newRow("an accent after its letter at the cut")
        << QString(limit - 1, u'a') + QStringLiteral("e\u0301") + QString(10, u'b') << limit - 1;
    // The flag is one character made of two pairs, four units from limit - 3 on. Only its last
    // unit is outside, yet all four are dropped: half a flag would show as another sign.
    QTest::newRow("a flag of two pairs across the cut")
        << QString(limit - 3, u'a') + QStringLiteral("\U0001F1F3\U0001F1F1") + QString(10, u'b') << limit - 3;
    // One character longer than the whole length: cut inside it, but
    // never between the units of a pair.
    QTest::newRow("one letter with endless accents")
        << QStringLiteral("a") + QString(limit * 3, QChar(0x0301)) << limit;
    // After the one letter the pairs start at odd places, so a cut at the even limit would split
    // one. Ending one unit earlier avoids it.
    QTest::newRow("one letter with endless paired marks")
        << QStringLiteral("a") + QStringLiteral("\U0001D167").repeated(limit) << limit - 1;
}

// Server texts are cut as they are read, so that no page lays out a text
// of megabytes; a text read whole (an id, an address) stays as it came.
void TestRecords::longTextsAreCut()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, kept);

    // The 7 in the list shows that textsOnly() skips elements that are no text, where the genres
    // of a card would fail.
    const QJsonObject object{{"t", text}, {"list", QJsonArray{text, 7}}};
    const JsonReader reader(object, QStringLiteral("test"));
    // The ellipsis is added after the kept units, so a cut text can be one unit longer than the
    // limit.
    const QString expected = kept < 0 ? text : text.left(kept) + QChar(0x2026);
    QCOMPARE(reader.text(QStringLiteral("t")), std::optional<QString>(expected));
    QCOMPARE(reader.requiredText(QStringLiteral("t")), expected);
    QCOMPARE(reader.anyText(QStringLiteral("t")), std::optional<QString>(expected));
    QCOMPARE(JsonReader::textForm(object.value(QStringLiteral("t"))), std::optional<QString>(expected));
    QCOMPARE(reader.textsOnly(QStringLiteral("list")), std::optional<QStringList>(QStringList{expected}));
    QVERIFY(expected.size() <= JsonReader::shownLength + 1);
    // Checks the expected value itself: the last kept unit must not be the first half of a pair.
    // Uncut rows have no such place, hence the condition.
    if (kept >= 0)
        QVERIFY2(!expected.at(kept - 1).isHighSurrogate(), "a surrogate pair was split");

    // The same readers with Length::Whole give the text back unchanged. Cutting is what they do
    // when nothing is said, so a field that must stay whole has to ask for it.
    constexpr auto whole = JsonReader::Length::Whole;
    QCOMPARE(reader.text(QStringLiteral("t"), whole), std::optional<QString>(text));
    QCOMPARE(reader.requiredText(QStringLiteral("t"), whole), text);
    QCOMPARE(reader.anyText(QStringLiteral("t"), whole), std::optional<QString>(text));
    QCOMPARE(reader.textsOnly(QStringLiteral("list"), whole), std::optional<QStringList>(QStringList{text}));
}

// Through the records: the titles and overviews a page shows are cut, the
// id the page sends back and the poster address it opens are not.
void TestRecords::longTextsInRecords()
{
    // Three times the limit, so that cutting would show. A shortened id or address would no longer
    // name the same thing on the server.
    const QString id = QStringLiteral("i").repeated(3 * JsonReader::shownLength);
    const QString poster = QStringLiteral("/images/") + QStringLiteral("p").repeated(3 * JsonReader::shownLength);
    // Six units repeated 200000 times make a text of 1.2 million units.
    const QString huge = QStringLiteral("Title ").repeated(200000);
    const QJsonObject json{{"id", id}, {"title", huge}, {"overview", huge}, {"poster", poster},
                           {"genres", QJsonArray{huge}}};
    const MediaCard card = MediaCard::fromJson(json);
    QCOMPARE(card.id, id);
    QCOMPARE(card.poster, std::optional<QString>(poster));
    QVERIFY(card.title.size() <= JsonReader::shownLength + 1);
    // Without its last unit, the ellipsis, the title must be the unchanged beginning of the text.
    QVERIFY(huge.startsWith(card.title.chopped(1)));
    QVERIFY(card.overview && card.overview->size() <= JsonReader::shownLength + 1);
    QVERIFY(card.genres.value(0).size() <= JsonReader::shownLength + 1);

    // The same card read as part of an item keeps these rules, and libraryId, which accepts any
    // kind of value, is also read whole.
    const ItemDetail detail = ItemDetail::fromJson(QJsonObject{{"item", json}, {"libraryId", id}});
    QCOMPARE(detail.item.id, id);
    QCOMPARE(detail.libraryId, std::optional<QString>(id));
    QVERIFY(detail.item.title.size() <= JsonReader::shownLength + 1);
}

ORVELO_TEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
