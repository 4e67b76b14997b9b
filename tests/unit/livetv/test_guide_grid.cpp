// The guide's window, places and ruler, in real time zones: the window
// start is cut off the instant itself, and on nights when the clocks
// change every block stays under the label of its own start. A row's
// blocks leave out those that would hardly show under the blocks over
// them.
#include "test_program.h"
#include "livetv/guide/guide_grid.h"
#include "livetv/guide/guide_rows.h"
#include "livetv/live_look.h"

#include <QtTest>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

QDateTime utc(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate).toUTC();
}

// Broadcasts from the window start (20:00 UTC) on: each a start and a
// length in seconds.
using Times = QList<QPair<int, int>>;

QList<Programme> broadcasts(const Times &times)
{
    const QDateTime from = utc(u"2026-12-13T20:00:00Z"_s);
    QList<Programme> list;
    for (const auto &[start, length] : times) {
        Programme p;
        p.start = from.addSecs(start);
        p.end = from.addSecs(start + length);
        list.append(p);
    }
    return list;
}

QList<int> places(const QList<GuideBlock> &blocks)
{
    QList<int> indexes;
    for (const GuideBlock &block : blocks)
        indexes.append(block.index);
    return indexes;
}

} // namespace

class TestGuideGrid : public QObject
{
    Q_OBJECT

public:
    static void initMain() { fixtures::useTimeZone("UTC"); }

private Q_SLOTS:
    void cleanup() { fixtures::useTimeZone("UTC"); }

    void windowStartsOnTheHalfHourBeforeNow_data();
    void windowStartsOnTheHalfHourBeforeNow();
    void blocksArePlacedInTheWindow_data();
    void blocksArePlacedInTheWindow();
    void rulerAndBlocksCountRealTimeOverAClockChange();
    void nowLineStandsOnlyInsideTheWindow_data();
    void nowLineStandsOnlyInsideTheWindow();
    void rowsKeepTheBlocksThatShow_data();
    void rowsKeepTheBlocksThatShow();
    void aCrowdedRowKeepsAFewHundredBlocks();
};

void TestGuideGrid::rowsKeepTheBlocksThatShow_data()
{
    QTest::addColumn<Times>("times");
    QTest::addColumn<QList<int>>("kept");
    Times halfHours;
    QList<int> all;
    for (int i = 0; i < 16; ++i) {
        halfHours.append({i * 1800, 1800});
        all.append(i);
    }
    QTest::newRow("half hours") << halfHours << all;
    // A minute is 5 pixels: each shows beside the 8-pixel block over it.
    Times minutes;
    for (int i = 0; i < 16; ++i)
        minutes.append({i * 60, 60});
    QTest::newRow("minutes") << minutes << all;
    // 40 seconds are 3.3 pixels.
    QTest::newRow("40 seconds under the next") << Times{{0, 40}, {40, 1800}} << QList<int>{1};
    QTest::newRow("zero length under the next") << Times{{3600, 0}, {3600, 1800}}
                                                << QList<int>{1};
    // The later block of two with one edge is drawn over the other.
    QTest::newRow("a film under a short one") << Times{{0, 10800}, {0, 600}} << QList<int>{0, 1};
    QTest::newRow("a short one under a film") << Times{{0, 600}, {0, 10800}} << QList<int>{1};
    // Drawn by their left edge, whatever the server's order.
    QTest::newRow("out of order") << Times{{1800, 1800}, {0, 1800}} << QList<int>{1, 0};
}

void TestGuideGrid::rowsKeepTheBlocksThatShow()
{
    QFETCH(Times, times);
    QFETCH(QList<int>, kept);
    const GuideGrid grid(utc(u"2026-12-13T20:00:00Z"_s));
    QCOMPARE(places(GuideRows::layout(grid, broadcasts(times))), kept);
}

void TestGuideGrid::aCrowdedRowKeepsAFewHundredBlocks()
{
    // 20,000 broadcasts of 1.44 seconds fill the window: each is drawn 8
    // pixels wide, a tenth of a pixel right of the one before.
    Times times;
    for (int i = 0; i < 20000; ++i)
        times.append({i * 144 / 100, 1});
    const GuideGrid grid(utc(u"2026-12-13T20:00:00Z"_s));
    const QList<GuideBlock> blocks = GuideRows::layout(grid, broadcasts(times));
    QVERIFY2(blocks.size() > 300 && blocks.size() <= 601, qPrintable(QString::number(blocks.size())));
    QCOMPARE(blocks.last().index, 19999);
    // Each shows at least 4 pixels left of the next, which is drawn over it.
    for (qsizetype i = 1; i < blocks.size(); ++i)
        QVERIFY(blocks.at(i).left - blocks.at(i - 1).left >= GuideRows::minShown);
}

void TestGuideGrid::windowStartsOnTheHalfHourBeforeNow_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("localFrom");
    // 20:29:59.999 and 20:30:00 in Amsterdam in winter (UTC+1).
    QTest::newRow("before the half hour") << "Europe/Amsterdam"_ba << u"2026-12-13T19:29:59.999Z"_s
                                          << u"2026-12-13T19:00:00Z"_s << u"20:00"_s;
    QTest::newRow("on the half hour") << "Europe/Amsterdam"_ba << u"2026-12-13T19:30:00Z"_s
                                      << u"2026-12-13T19:30:00Z"_s << u"20:30"_s;
    // 02:40 comes twice when the clocks go back: each pass keeps its own
    // 02:30, never the other pass's.
    QTest::newRow("first pass of a repeated hour") << "Europe/Amsterdam"_ba << u"2026-10-25T00:40:00Z"_s
                                                   << u"2026-10-25T00:30:00Z"_s << u"02:30"_s;
    QTest::newRow("second pass of a repeated hour") << "Europe/Amsterdam"_ba << u"2026-10-25T01:40:00Z"_s
                                                    << u"2026-10-25T01:30:00Z"_s << u"02:30"_s;
    // UTC+5:45: the local half hour is not the UTC one.
    QTest::newRow("quarter-hour zone") << "Asia/Kathmandu"_ba << u"2026-12-13T14:44:00Z"_s
                                       << u"2026-12-13T14:15:00Z"_s << u"20:00"_s;
}

void TestGuideGrid::windowStartsOnTheHalfHourBeforeNow()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, now);
    QFETCH(QString, from);
    QFETCH(QString, localFrom);
    fixtures::useTimeZone(zone);
    const QDateTime start = GuideGrid::windowStart(utc(now).toLocalTime());
    QCOMPARE(start.toUTC(), utc(from));
    QCOMPARE(LiveLook::clock(start), localFrom);
}

void TestGuideGrid::blocksArePlacedInTheWindow_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("width");
    // The window runs from 20:00 to 04:00 UTC.
    QTest::newRow("inside") << u"2026-12-13T20:30:00Z"_s << u"2026-12-13T21:00:00Z"_s << true << 152.0 << 146.0;
    QTest::newRow("begun before the window") << u"2026-12-13T19:00:00Z"_s << u"2026-12-13T20:30:00Z"_s << true
                                             << 2.0 << 146.0;
    // Right edge 2,398.
    QTest::newRow("ends after the window") << u"2026-12-14T03:30:00Z"_s << u"2026-12-14T05:00:00Z"_s << true
                                           << 2252.0 << 146.0;
    QTest::newRow("spans the whole window") << u"2026-12-13T18:00:00Z"_s << u"2026-12-14T06:00:00Z"_s << true
                                            << 2.0 << 2396.0;
    QTest::newRow("zero length") << u"2026-12-13T21:00:00Z"_s << u"2026-12-13T21:00:00Z"_s << true << 302.0
                                 << 8.0;
    // Seconds count whole: 59 seconds is 4.9 pixels, 61.9 seconds 5.0833.
    QTest::newRow("whole seconds") << u"2026-12-13T20:00:59.000Z"_s << u"2026-12-13T20:01:01.900Z"_s << true
                                   << 2.0 + 59.0 / 12.0 << 8.0;
    QTest::newRow("ends at the window start") << u"2026-12-13T19:00:00Z"_s << u"2026-12-13T20:00:00Z"_s
                                              << false << 0.0 << 0.0;
    QTest::newRow("wholly before") << u"2026-12-13T18:00:00Z"_s << u"2026-12-13T19:00:00Z"_s << false << 0.0
                                   << 0.0;
    QTest::newRow("starts at the window end") << u"2026-12-14T04:00:00Z"_s << u"2026-12-14T05:00:00Z"_s
                                              << false << 0.0 << 0.0;
}

void TestGuideGrid::blocksArePlacedInTheWindow()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, shown);
    QFETCH(double, left);
    QFETCH(double, width);
    const GuideGrid grid(utc(u"2026-12-13T20:00:00Z"_s));
    const auto block = grid.block(utc(start).toLocalTime(), utc(end).toLocalTime());
    QCOMPARE(block.has_value(), shown);
    QCOMPARE(grid.shows(utc(start), utc(end)), shown);
    if (!block)
        return;
    QCOMPARE(block->left, left);
    QCOMPARE(block->width, width);
}

void TestGuideGrid::rulerAndBlocksCountRealTimeOverAClockChange()
{
    // 00:30 in Amsterdam on the night the clocks go forward at 02:00.
    fixtures::useTimeZone("Europe/Amsterdam");
    const GuideGrid grid(utc(u"2026-03-28T23:30:00Z"_s).toLocalTime());
    const QList<GuideGrid::Tick> ruler = grid.ruler();
    QCOMPARE(ruler.size(), 16);
    QStringList texts;
    for (const GuideGrid::Tick &tick : ruler)
        texts.append(tick.text);
    QCOMPARE(texts.mid(0, 5), (QStringList{u"00:30"_s, u"01:00"_s, u"01:30"_s, u"03:00"_s, u"03:30"_s}));
    QCOMPARE(ruler.at(3).x, 450.0);
    QCOMPARE(ruler.last().x, 2250.0);
    // Seven and a half real hours after 00:30 it is 09:00 in summer time.
    QCOMPARE(ruler.last().text, u"09:00"_s);
    // A programme at 03:00 summer time stands under the "03:00" label.
    const QDateTime three = QDateTime(QDate(2026, 3, 29), QTime(3, 0));
    QCOMPARE(three.toUTC(), utc(u"2026-03-29T01:00:00Z"_s));
    QCOMPARE(grid.block(three, three.addSecs(1800))->left, 452.0);
}

void TestGuideGrid::nowLineStandsOnlyInsideTheWindow_data()
{
    QTest::addColumn<qint64>("afterStartMs");
    QTest::addColumn<double>("x");
    QTest::newRow("at the window start") << qint64(0) << -1.0;
    QTest::newRow("a second in") << qint64(1000) << 5.0 / 60.0;
    QTest::newRow("half way") << qint64(4 * 3600 * 1000) << 1200.0;
    QTest::newRow("a second before the end") << qint64(8 * 3600 * 1000 - 1000) << 2400.0 - 5.0 / 60.0;
    QTest::newRow("at the window end") << qint64(8 * 3600 * 1000) << -1.0;
    QTest::newRow("before the window") << qint64(-60'000) << -1.0;
}

void TestGuideGrid::nowLineStandsOnlyInsideTheWindow()
{
    QFETCH(qint64, afterStartMs);
    QFETCH(double, x);
    const QDateTime from = utc(u"2026-12-13T20:00:00Z"_s);
    const GuideGrid grid(from);
    const auto line = grid.nowLine(from.addMSecs(afterStartMs));
    QCOMPARE(line.value_or(-1.0), x);
}

ORVELO_TEST_RUN(TestGuideGrid, QCoreApplication app(argc, argv);)

#include "test_guide_grid.moc"
