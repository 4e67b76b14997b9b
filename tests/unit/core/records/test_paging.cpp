// The one paging rule of every list: what a page's total may be, how a list
// of pages sizes itself, and when it stops asking; against the totals and
// page runs a hostile server gives.
#include "test_program.h"
#include "core/records/paging.h"

#include <QJsonDocument>
#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A page as the list saw it: where it started, what it brought, the total
// it told.
struct Arrival
{
    qint64 skip = 0;
    qint64 brought = 0;
    // Empty when the page told no total, which differs from a told total of 0.
    std::optional<qint64> total;
};
using Arrivals = QList<Arrival>;

// A page of entries, by their keys, and the total it told.
struct KeyedPage
{
    QStringList keys;
    std::optional<qint64> total;
};
using KeyedPages = QList<KeyedPage>;

using Count = std::optional<qint64>;

// Builds count keys in a row: keys(1, 3) gives k1, k2, k3. Ranges that overlap make pages that
// share entries.
QStringList keys(int from, int count)
{
    QStringList list;
    for (int i = from; i < from + count; ++i)
        list.append(u"k%1"_s.arg(i));
    return list;
}

} // namespace

// Makes the list types known to Qt's meta-type system, through which addColumn and QFETCH pass
// them. The macro has to stand outside the namespace.
Q_DECLARE_METATYPE(Arrivals)
Q_DECLARE_METATYPE(KeyedPages)

class TestPaging : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void totals_data();
    void totals();
    void pagesPlacedByTheirStart_data();
    void pagesPlacedByTheirStart();
    void pagesAppended_data();
    void pagesAppended();
};

// A total that cannot be used gives an empty count, not an exception, so a bad total does not cost
// the page its entries. The accepted range runs from 0 to 999999999.
void TestPaging::totals_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Count>("total");
    QTest::newRow("a count") << QByteArray(R"({"total":120})") << Count(120);
    QTest::newRow("none") << QByteArray(R"({"total":0})") << Count(0);
    QTest::newRow("the largest count") << QByteArray(R"({"total":999999999})") << Count(999999999);
    QTest::newRow("one past it") << QByteArray(R"({"total":1000000000})") << Count();
    QTest::newRow("missing") << QByteArray(R"({})") << Count();
    QTest::newRow("null") << QByteArray(R"({"total":null})") << Count();
    QTest::newRow("text") << QByteArray(R"({"total":"9"})") << Count();
    QTest::newRow("true") << QByteArray(R"({"total":true})") << Count();
    QTest::newRow("a list") << QByteArray(R"({"total":[9]})") << Count();
    QTest::newRow("negative") << QByteArray(R"({"total":-1})") << Count();
    // 12.5 is refused and not cut to 12, unlike the integer fields of the records.
    QTest::newRow("a fraction") << QByteArray(R"({"total":12.5})") << Count();
    QTest::newRow("1e308") << QByteArray(R"({"total":1e308})") << Count();
    // The value fits a qint64, so it is the bound on totals that refuses it, not the number type.
    QTest::newRow("the largest 64-bit integer") << QByteArray(R"({"total":9223372036854775807})") << Count();
    QTest::newRow("the smallest 64-bit integer") << QByteArray(R"({"total":-9223372036854775808})") << Count();
}

void TestPaging::totals()
{
    QFETCH(QByteArray, json);
    QFETCH(Count, total);
    QCOMPARE(Paging::totalOf(JsonReader(QJsonDocument::fromJson(json).object(), u"page"_s)), total);
}

void TestPaging::pagesPlacedByTheirStart_data()
{
    QTest::addColumn<Arrivals>("arrivals");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<Count>("count");
    // Where the list surely ends: no page is asked from there on.
    QTest::addColumn<qint64>("end");
    // The lists below hold at most 500 entries.
    const Count unknown;
    // The list has 200 rows after 60 entries came, so the places of pages not yet loaded count as
    // rows too.
    QTest::newRow("a told total sizes the list") << Arrivals{{0, 60, 200}} << qint64(200) << Count(200) << qint64(200);
    // Rows grow to 60 + 60 = 120 and the count stays unknown. The end is then the bound of 500,
    // since nothing nearer is known.
    QTest::newRow("no total: the entries loaded, and paging goes on")
        << Arrivals{{0, 60, unknown}, {60, 60, unknown}} << qint64(120) << unknown << qint64(500);
    QTest::newRow("a page that brings nothing ends the paging")
        << Arrivals{{0, 60, unknown}, {60, 0, unknown}} << qint64(60) << Count(60) << qint64(60);
    QTest::newRow("no entries at all") << Arrivals{{0, 0, unknown}} << qint64(0) << Count(0) << qint64(0);
    QTest::newRow("a total of 0") << Arrivals{{0, 0, 0}} << qint64(0) << Count(0) << qint64(0);
    // 501 is one more than the list can hold, so it is treated like no total at all.
    QTest::newRow("a total past the bound is unknown")
        << Arrivals{{0, 60, 501}} << qint64(60) << unknown << qint64(500);
    // The 60 entries that came outweigh the told 5 for rows and count, but paging still ends at 5,
    // so no further page is asked.
    QTest::newRow("a total the entries went past: the entries count")
        << Arrivals{{0, 60, 5}} << qint64(60) << Count(60) << qint64(5);
    // The second page starts at 60 and is empty, so the told 200 gives way to 60. Otherwise the
    // list would keep asking for entries that do not come.
    QTest::newRow("an empty page inside the total ends the list there")
        << Arrivals{{0, 60, 200}, {60, 0, 200}} << qint64(60) << Count(60) << qint64(60);
    // The latest page decides, even when it tells no total: the 200 is dropped and the rows fall
    // back to the 120 reached.
    QTest::newRow("a later page's total takes the place of the first's")
        << Arrivals{{0, 60, 200}, {60, 60, unknown}} << qint64(120) << unknown << qint64(500);
    // Rows reach 420 + 60 = 480, the gap from 60 to 420 included, because a page is placed by its
    // start and not added to the last one.
    QTest::newRow("a page far on (a jump) reaches that far")
        << Arrivals{{0, 60, unknown}, {420, 60, unknown}} << qint64(480) << unknown << qint64(500);
    // 480 + 60 would be 540, so the page is cut at 500. The count is then known, because the list
    // can grow no further.
    QTest::newRow("the bound ends a page and the paging")
        << Arrivals{{0, 60, unknown}, {480, 60, unknown}} << qint64(500) << Count(500) << qint64(500);
}

void TestPaging::pagesPlacedByTheirStart()
{
    QFETCH(Arrivals, arrivals);
    QFETCH(qint64, rows);
    QFETCH(Count, count);
    QFETCH(qint64, end);
    // Has to be the same bound as the rows assume: 500 is their end while no total is known, and
    // 501 is their total past it.
    Paging paging(500);
    QCOMPARE(paging.count(), Count());
    QVERIFY(paging.asks(0));
    for (const Arrival &arrival : arrivals)
        paging.arrived(arrival.skip, arrival.brought, arrival.total);
    QCOMPARE(paging.rows(), rows);
    QCOMPARE(paging.count(), count);
    QCOMPARE(paging.end(), end);
    // The end is the first start that is no longer asked for, not the last one that is.
    QVERIFY(!paging.asks(end));
    // After a reset even a list that had ended asks for its first page again.
    paging.reset();
    QCOMPARE(paging.rows(), qint64(0));
    QVERIFY(paging.asks(0));
}

void TestPaging::pagesAppended_data()
{
    QTest::addColumn<KeyedPages>("pages");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<bool>("more");
    const Count unknown;
    QTest::newRow("full pages of new entries go on")
        << KeyedPages{{keys(0, 2), unknown}, {keys(2, 2), unknown}} << keys(0, 4) << true;
    // The second page has three entries, yet none is new. A server that repeats one page would
    // otherwise keep the list asking forever.
    QTest::newRow("the same page again ends the paging")
        << KeyedPages{{keys(0, 3), unknown}, {keys(0, 3), unknown}} << keys(0, 3) << false;
    // Of k1, k2 and k3 only k3 is new. That makes four entries, still under the bound of five.
    QTest::newRow("one new entry is enough to go on")
        << KeyedPages{{keys(0, 3), unknown}, {keys(1, 3), unknown}} << keys(0, 4) << true;
    QTest::newRow("a repeat inside a page is left out")
        << KeyedPages{{QStringList{u"a"_s, u"a"_s, u"b"_s}, unknown}} << QStringList{u"a"_s, u"b"_s} << true;
    // A null key cannot be compared, so such entries are never taken for repeats: 2 + 1 gives
    // three.
    QTest::newRow("entries without a key are always new")
        << KeyedPages{{QStringList{QString(), QString()}, unknown}, {QStringList{QString()}, unknown}}
        << QStringList{QString(), QString(), QString()} << true;
    // Six keys come and five fit. Reaching the bound ends the paging even though no total was
    // told.
    QTest::newRow("the bound cuts a page") << KeyedPages{{keys(0, 6), unknown}} << keys(0, 5) << false;
    // Three entries are under the bound of five, so here it is the told total that ends the
    // paging.
    QTest::newRow("the told total reached") << KeyedPages{{keys(0, 3), 3}} << keys(0, 3) << false;
}

void TestPaging::pagesAppended()
{
    QFETCH(KeyedPages, pages);
    QFETCH(QStringList, taken);
    QFETCH(bool, more);
    Paging paging(5);
    QStringList list;
    // take() returns just the new entries of the page, and the function it is given tells the key
    // of an entry. Here each entry is its own key.
    for (const KeyedPage &page : pages)
        list += paging.take(page.keys, page.total, [](const QString &key) { return key; });
    QCOMPARE(list, taken);
    // Counts the entries taken, not those offered, so repeats and entries past the bound are left
    // out.
    QCOMPARE(paging.loaded(), qint64(taken.size()));
    QCOMPARE(paging.more(), more);
}

ORVELO_TEST_MAIN(TestPaging)
#include "test_paging.moc"
