// The music catalogue's records as the server's answers give them.
#include "test_program.h"
#include "core/net/api_exception.h"
#include "core/records/music_records.h"

#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Text that does not parse gives an empty object and no error, so a mistyped fixture reads like
// "{}". A row must be valid JSON to test what its name says.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// Qt Test runs track() once for each row of track_data() and pairs the two by name, so a test and
// its _data slot must be renamed together. The class stands in a source file, which is why the
// generated moc text is included at the end.
class TestMusicRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void track_data();
    void track();
    void albumAndArtist();
    void aWrongTypeFails_data();
    void aWrongTypeFails();
};

void TestMusicRecords::track_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("id");
    QTest::addColumn<double>("duration");
    // A QVariant column can hold "no track number" as an invalid value, which a plain integer
    // column could not tell from 0.
    QTest::addColumn<QVariant>("number");
    QTest::addColumn<QString>("byline");

    QTest::newRow("everything") << QByteArray(R"({"id":"t1","title":"Song","artist":"A","album":"B","number":3,"duration":215.5,"poster":"/p.png"})")
                                << u"t1"_s << 215.5 << QVariant(qint64(3)) << u"A · B"_s;
    // The id 12 is turned into the text "12", and 4.9 is cut to 4, not rounded to 5. With only an
    // album the byline has no separator.
    QTest::newRow("number id, fractional track number") << QByteArray(R"({"id":12,"number":4.9,"album":"B"})")
                                                        << u"12"_s << 0.0 << QVariant(qint64(4)) << u"B"_s;
    // A track number is a place on a disc: past 9999 it is none, however
    // it would fit a number type.
    QTest::newRow("the highest track number") << QByteArray(R"({"id":"t1","number":9999})")
                                              << u"t1"_s << 0.0 << QVariant(qint64(9999)) << QString();
    QTest::newRow("a track number past any disc") << QByteArray(R"({"id":"t1","number":10000})")
                                                  << u"t1"_s << 0.0 << QVariant() << QString();
    QTest::newRow("the highest 32-bit track number") << QByteArray(R"({"id":"t1","number":2147483647})")
                                                     << u"t1"_s << 0.0 << QVariant() << QString();
    // 4294967299 is 2^32 + 3. Narrowed to 32 bits before the range check it would become 3, a
    // believable track number.
    QTest::newRow("a track number past 32 bits") << QByteArray(R"({"id":"t1","number":4294967299})")
                                                 << u"t1"_s << 0.0 << QVariant() << QString();
    // A missing id is not a failure: it reads as the text "null", as an explicit null does in the
    // next row.
    QTest::newRow("nothing") << QByteArray("{}") << u"null"_s << 0.0 << QVariant() << QString();
    QTest::newRow("nulls") << QByteArray(R"({"id":null,"title":null,"artist":null,"duration":null,"number":null})")
                           << u"null"_s << 0.0 << QVariant() << QString();
}

void TestMusicRecords::track()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, id);
    QFETCH(double, duration);
    QFETCH(QVariant, number);
    QFETCH(QString, byline);
    const Track t = Track::fromJson(object(json));
    QCOMPARE(t.id, id);
    QCOMPARE(t.duration, duration);
    // An optional without a value becomes an invalid QVariant, which matches the QVariant() of the
    // rows that expect no number.
    QCOMPARE(t.number ? QVariant(*t.number) : QVariant(), number);
    QCOMPARE(t.byline(), byline);
}

void TestMusicRecords::albumAndArtist()
{
    // The year 1999.7 is cut to 1999 before the byline uses it.
    const Album a = Album::fromJson(object(R"({"id":"al1","title":"T","artist":"A","year":1999.7})"));
    QCOMPARE(a.year, qint64(1999));
    QCOMPARE(a.byline(), u"A · 1999"_s);
    // With neither artist nor year the byline is empty, without a stray dot. The boolean id
    // becomes text.
    const Album bare = Album::fromJson(object(R"({"id":true})"));
    QCOMPARE(bare.id, u"true"_s);
    QCOMPARE(bare.title, QString());
    QCOMPARE(bare.byline(), QString());
    QCOMPARE(Album::fromJson(object(R"({"year":2001})")).byline(), u"2001"_s);

    const Artist artist = Artist::fromJson(object(R"({"id":7,"name":"N","poster":"/p","backdrop":"/b"})"));
    QCOMPARE(artist.id, u"7"_s);
    QCOMPARE(artist.name, u"N"_s);
    QCOMPARE(artist.poster, u"/p"_s);
    QCOMPARE(artist.backdrop, u"/b"_s);
}

// The rows vary the track alone. The album and artist checks in the test have fixed inputs and
// simply run again with each row.
void TestMusicRecords::aWrongTypeFails_data()
{
    QTest::addColumn<QByteArray>("track");
    QTest::newRow("title as number") << QByteArray(R"({"title":5})");
    QTest::newRow("duration as text") << QByteArray(R"({"duration":"215"})");
    QTest::newRow("number as text") << QByteArray(R"({"number":"3"})");
    QTest::newRow("poster as object") << QByteArray(R"({"poster":{}})");
}

void TestMusicRecords::aWrongTypeFails()
{
    QFETCH(QByteArray, track);
    // A field of the wrong type fails the whole record, while a missing or null one falls back to
    // its default, as the rows of track_data() show.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, Track::fromJson(object(track)));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, Album::fromJson(object(R"({"year":"1999"})")));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, Artist::fromJson(object(R"({"name":["x"]})")));
}

ORVELO_TEST_GUILESS_MAIN(TestMusicRecords)
#include "test_music_records.moc"
