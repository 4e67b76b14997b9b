// The adaptive quality cap on a manual clock: when stalls lower the cap,
// when calm raises it, pinning, the grace after a start or seek, and the
// process-wide remembered cap. Every window is tried at its edge and one
// second either side.
#include "test_program.h"
#include "core/session/clock.h"
#include "playback/auto_quality.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int none = 0; // no cap / no bitrate in the tables
// Milliseconds in a second. Being qint64, it widens products such as 12 * 3600 * s to 64 bits.
constexpr qint64 s = 1000;

// The test tables carry plain ints, so this turns the 0 that stands for no cap into an empty
// optional.
std::optional<int> cap(int kbps)
{
    return kbps == none ? std::nullopt : std::optional<int>(kbps);
}

// "down 20000", "up none", or "" when there is no step.
QString text(const std::optional<AutoStep> &step)
{
    if (!step)
        return QString();
    // A step may itself carry no kbps: it lifts the cap and reads "up none", unlike a missing
    // step, which gives an empty string.
    return (step->up ? u"up "_s : u"down "_s)
           + (step->kbps ? QString::number(*step->kbps) : u"none"_s);
}

// One player's AutoQuality, watched past its start and grace.
struct Player
{
    // Goes through started() and the first stallEnded(), then moves exactly 3 s on, the edge at
    // which the grace is over, so that the very next stall counts. The clock passed in must be the
    // installed one, as AutoQuality is not handed it here.
    explicit Player(ManualClock &clock, int startCap = none, qint64 bitrate = 0)
        : clock(clock)
        , quality(cap(startCap))
    {
        quality.started(bitrate > 0 ? std::optional<qint64>(bitrate) : std::nullopt);
        quality.stallEnded(); // playback seen: the grace begins
        clock.advance(3 * s);
    }
    // Answers the step given when the stall ends, and leaves the clock at that end. Times "since a
    // stall" in the tests are therefore counted from its end.
    std::optional<AutoStep> stall(qint64 ms)
    {
        quality.stallBegan();
        clock.advance(ms);
        return quality.stallEnded();
    }
    // Calm for `ms`, ticking every 3 seconds while playing steadily; the
    // first step answered.
    std::optional<AutoStep> calm(qint64 ms)
    {
        // The last advance is cut short so that a tick falls exactly on the end: calm(10 * s)
        // ticks after 3, 6, 9 and 10 s.
        const qint64 end = clock.monotonicMs() + ms;
        while (clock.monotonicMs() < end) {
            clock.advance(std::min<qint64>(3 * s, end - clock.monotonicMs()));
            // Returning here leaves the clock at the moment of the step, which may be long before
            // the end. pinning() relies on that.
            if (auto step = quality.tick(true))
                return step;
        }
        return std::nullopt;
    }

    ManualClock &clock;
    AutoQuality quality;
};

} // namespace

// The expected steps move along the rungs 20000, 12000, 8000, 4000, 2000 and 1000 kbps, with no
// cap above the top one.
class TestAutoQuality : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init() and cleanup() around each data row, so every row gets the manual clock
    // installed afresh.
    void init() { Clock::install(&m_clock); }
    void cleanup()
    {
        // The remembered cap outlives the players, so one left set would carry over into the next
        // row.
        AutoQuality::remember(std::nullopt);
        Clock::install(nullptr);
    }

    void lowering_data();
    void lowering();
    void troubleWindow_data();
    void troubleWindow();
    void tickSeesALongStall_data();
    void tickSeesALongStall();
    void stallsIgnoredWhileWaitingAndInGrace_data();
    void stallsIgnoredWhileWaitingAndInGrace();
    void raising_data();
    void raising();
    void raisingWaitsForTheLastLowering_data();
    void raisingWaitsForTheLastLowering();
    void noRaiseWithoutSteadyPlay();
    void pinning_data();
    void pinning();
    void remembered_data();
    void remembered();
    void stepBelowAndLabel_data();
    void stepBelowAndLabel();

private:
    // Shared by all tests and not reset between rows: its reading keeps growing, so tests may rely
    // on differences only, not on absolute times.
    ManualClock m_clock;
};

// With a bitrate, the new cap is the highest rung that is at most 0.8 times the bitrate and below
// the current cap. 30000 kbps gives 24000, so 20000; 9000 gives 7200, so 4000; 15000 gives 12000,
// which is already the cap, so 8000.
void TestAutoQuality::lowering_data()
{
    QTest::addColumn<qint64>("bitrate"); // bits per second
    QTest::addColumn<int>("cap");
    QTest::addColumn<int>("stallMs");
    QTest::addColumn<int>("stalls"); // 10 s apart
    QTest::addColumn<QString>("step"); // after the last stall

    QTest::newRow("30 Mbit/s stream, 7 s stall") << qint64(30'000'000) << none << 7000 << 1 << u"down 20000"_s;
    QTest::newRow("no bitrate, no cap") << qint64(0) << none << 7000 << 1 << u"down 20000"_s;
    QTest::newRow("9000 kbps under cap 8000") << qint64(9'000'000) << 8000 << 7000 << 1 << u"down 4000"_s;
    QTest::newRow("15000 kbps under cap 12000: next rung") << qint64(15'000'000) << 12000 << 7000 << 1 << u"down 8000"_s;
    QTest::newRow("no bitrate: below the cap") << qint64(0) << 8000 << 7000 << 1 << u"down 4000"_s;
    QTest::newRow("cap not a rung") << qint64(0) << 5000 << 7000 << 1 << u"down 4000"_s;
    // 1000 is the lowest rung, so even a long stall yields no step.
    QTest::newRow("cap 1000, long stall") << qint64(0) << 1000 << 7000 << 1 << QString();
    QTest::newRow("6 s is long") << qint64(0) << none << 6000 << 1 << u"down 20000"_s;
    QTest::newRow("5.999 s is short") << qint64(0) << none << 5999 << 1 << QString();
    QTest::newRow("two short stalls") << qint64(0) << none << 1000 << 2 << QString();
    QTest::newRow("third short stall") << qint64(0) << none << 1000 << 3 << u"down 20000"_s;
    QTest::newRow("0.4 s counts") << qint64(0) << none << 400 << 3 << u"down 20000"_s;
    QTest::newRow("0.3 s is no trouble") << qint64(0) << none << 300 << 3 << QString();
    // 24,999,500 bit/s rounds to 25000 kbps (0.8 x = 20000), not 24999
    QTest::newRow("bitrate rounds to kbps") << qint64(24'999'500) << none << 7000 << 1 << u"down 20000"_s;
    // Rounds to 24999 kbps; 0.8 times that is 19999.2, just short of the 20000 rung, so the step
    // goes to 12000.
    QTest::newRow("bitrate just below") << qint64(24'999'499) << none << 7000 << 1 << u"down 12000"_s;
}

void TestAutoQuality::lowering()
{
    QFETCH(qint64, bitrate);
    QFETCH(int, cap);
    QFETCH(int, stallMs);
    QFETCH(int, stalls);
    QFETCH(QString, step);

    Player player(m_clock, cap, bitrate);
    std::optional<AutoStep> last;
    for (int i = 0; i < stalls; ++i) {
        // The pause runs from the end of one stall to the start of the next. Three stalls of 1 s
        // thus end 22 s apart in all, well inside the 120 s window.
        if (i > 0)
            m_clock.advance(10 * s);
        last = player.stall(stallMs);
        // Only the last stall may cause the step; an earlier one would mean the count is reached
        // too soon.
        if (i < stalls - 1)
            QCOMPARE(text(last), QString());
    }
    QCOMPARE(text(last), step);
    // Without a step the starting cap must still stand. The :: is needed because the fetched
    // column `cap` hides the function of that name.
    const std::optional<int> expected = last ? last->kbps : ::cap(cap);
    QCOMPARE(player.quality.cap(), expected);
}

void TestAutoQuality::troubleWindow_data()
{
    QTest::addColumn<qint64>("firstToThird"); // ms between the ends of the first and third stall
    QTest::addColumn<QString>("step");

    QTest::newRow("119 s") << 119 * s << u"down 20000"_s;
    QTest::newRow("120 s") << 120 * s << QString();
    QTest::newRow("121 s") << 121 * s << QString();
}

void TestAutoQuality::troubleWindow()
{
    QFETCH(qint64, firstToThird);
    QFETCH(QString, step);

    Player player(m_clock);
    QVERIFY(!player.stall(1 * s));
    m_clock.advance(50 * s);
    QVERIFY(!player.stall(1 * s));
    // The 52 s are the 50 s pause, the second stall and the third stall itself. For 119 s this
    // advances 67 s, and 50 + 1 + 67 + 1 = 119 between the two ends.
    m_clock.advance(firstToThird - 52 * s);
    QCOMPARE(text(player.stall(1 * s)), step);
    // The first stall has left the window, but the second ended only 80 or 81 s before the extra
    // one ends, so three are inside again.
    if (step.isEmpty()) {
        // The second and third still count: one more lowers.
        m_clock.advance(10 * s);
        QCOMPARE(text(player.stall(1 * s)), u"down 20000"_s);
    }
}

void TestAutoQuality::tickSeesALongStall_data()
{
    QTest::addColumn<qint64>("stalled");
    QTest::addColumn<QString>("step");

    QTest::newRow("5 s") << 5 * s << QString();
    QTest::newRow("6 s") << 6 * s << u"down 20000"_s;
    QTest::newRow("7 s") << 7 * s << u"down 20000"_s;
}

void TestAutoQuality::tickSeesALongStall()
{
    QFETCH(qint64, stalled);
    QFETCH(QString, step);

    Player player(m_clock);
    // The stall is still running when the tick comes, so a long one must lower the cap without
    // waiting for buffering to end.
    player.quality.stallBegan();
    m_clock.advance(stalled);
    QCOMPARE(text(player.quality.tick(false)), step);
    // A stall the tick ended is not counted again when buffering ends; a
    // shorter one is a first short trouble.
    QCOMPARE(text(player.quality.stallEnded()), QString());
}

void TestAutoQuality::stallsIgnoredWhileWaitingAndInGrace_data()
{
    QTest::addColumn<bool>("seek"); // else a new stream start
    QTest::addColumn<qint64>("afterPlayback"); // when the stall begins
    QTest::addColumn<bool>("counted");

    QTest::newRow("seek, 2 s into the grace") << true << 2 * s << false;
    QTest::newRow("seek, 2.999 s") << true << qint64(2999) << false;
    QTest::newRow("seek, 3 s") << true << 3 * s << true;
    QTest::newRow("seek, 4 s") << true << 4 * s << true;
    QTest::newRow("start, 2.999 s") << false << qint64(2999) << false;
    QTest::newRow("start, 3 s") << false << 3 * s << true;
}

void TestAutoQuality::stallsIgnoredWhileWaitingAndInGrace()
{
    QFETCH(bool, seek);
    QFETCH(qint64, afterPlayback);
    QFETCH(bool, counted);

    Player player(m_clock);
    // Either call puts the player, already past its first grace, back to waiting for playback.
    if (seek)
        player.quality.seeked();
    else
        player.quality.started(std::nullopt);
    // While waiting, a long stall is ignored, by the tick too.
    player.quality.stallBegan();
    // 10 s is beyond the 6 s limit, so only the waiting state can explain that no step comes.
    m_clock.advance(10 * s);
    QVERIFY(!player.quality.tick(false));
    QVERIFY(!player.quality.stallEnded()); // playback seen
    // The grace is counted from the stallEnded() just above, not from the seek or start 10 s
    // earlier.
    m_clock.advance(afterPlayback);
    // The start of the stall decides: one that begins at 2.999 s is ignored whole, though nearly
    // all of its 7 s lie after the grace.
    QCOMPARE(text(player.stall(7 * s)), counted ? u"down 20000"_s : QString());
}

void TestAutoQuality::raising_data()
{
    QTest::addColumn<int>("cap");
    QTest::addColumn<qint64>("calm"); // after the last trouble
    QTest::addColumn<QString>("step");

    QTest::newRow("599 s") << 8000 << 599 * s << QString();
    QTest::newRow("600 s") << 8000 << 600 * s << u"up 12000"_s;
    QTest::newRow("601 s") << 8000 << 601 * s << u"up 12000"_s;
    QTest::newRow("from the top rung: no cap") << 20000 << 600 * s << u"up none"_s;
    // A cap between rungs is lifted altogether, not moved to the next rung above it, 8000.
    QTest::newRow("from a cap that is no rung") << 5000 << 600 * s << u"up none"_s;
    QTest::newRow("no cap stays") << none << 3600 * s << QString();
}

void TestAutoQuality::raising()
{
    QFETCH(int, cap);
    QFETCH(qint64, calm);
    QFETCH(QString, step);

    Player player(m_clock, cap);
    // A short stall is a trouble that does not lower: calm begins anew.
    m_clock.advance(100 * s);
    // Calm is counted from the end of this stall. Were the 100 s before it included, the 599 s row
    // would already raise.
    QVERIFY(!player.stall(500));
    m_clock.advance(calm);
    QCOMPARE(text(player.quality.tick(true)), step);
    if (!step.isEmpty()) {
        // The next rung needs another 600 s of calm.
        m_clock.advance(599 * s);
        QVERIFY(!player.quality.tick(true));
    }
}

void TestAutoQuality::raisingWaitsForTheLastLowering_data()
{
    QTest::addColumn<qint64>("sinceLowering");
    QTest::addColumn<QString>("step");

    QTest::newRow("599 s") << 599 * s << QString();
    QTest::newRow("600 s") << 600 * s << u"up none"_s;
    QTest::newRow("601 s") << 601 * s << u"up none"_s;
}

void TestAutoQuality::raisingWaitsForTheLastLowering()
{
    QFETCH(qint64, sinceLowering);
    QFETCH(QString, step);

    Player player(m_clock);
    // The clock does not move between this lowering and the advance below, so sinceLowering is
    // measured from the lowering itself.
    QCOMPARE(text(player.stall(7 * s)), u"down 20000"_s);
    // A new stream does not restart the wait: the raise still comes 600 s after the lowering. It
    // lifts the cap, as 20000 is the top rung.
    player.quality.started(20'000'000);
    QVERIFY(!player.quality.stallEnded());
    m_clock.advance(sinceLowering);
    QCOMPARE(text(player.quality.tick(true)), step);
}

void TestAutoQuality::noRaiseWithoutSteadyPlay()
{
    Player player(m_clock, 4000);
    // An hour is far more than the 600 s needed, so each refusal that follows comes from the
    // player's state and not from too little calm.
    m_clock.advance(3600 * s);
    QVERIFY(!player.quality.tick(false)); // paused or buffering
    player.quality.seeked();
    QVERIFY(!player.quality.tick(true)); // waiting for playback
    QVERIFY(!player.quality.stallEnded());
    // No time has passed since playback was seen, so this falls in the grace. The second call, 3 s
    // later, is at its edge and begins the stall that counts.
    player.quality.stallBegan();
    m_clock.advance(3 * s);
    player.quality.stallBegan();
    QVERIFY(!player.quality.tick(true)); // a stall runs
    m_clock.advance(1 * s);
    QVERIFY(!player.quality.stallEnded());
    // The stall was a trouble: calm starts again.
    m_clock.advance(599 * s);
    QVERIFY(!player.quality.tick(true));
    m_clock.advance(1 * s);
    QCOMPARE(text(player.quality.tick(true)), u"up 8000"_s);
}

void TestAutoQuality::pinning_data()
{
    QTest::addColumn<qint64>("raiseToLowering");
    QTest::addColumn<bool>("pinned");

    QTest::newRow("599 s") << 599 * s << true;
    QTest::newRow("600 s") << 600 * s << false;
    QTest::newRow("601 s") << 601 * s << false;
}

// A raise that is followed by a lowering in less than 600 s pins the cap, so that quality does not
// swing up and down.
void TestAutoQuality::pinning()
{
    QFETCH(qint64, raiseToLowering);
    QFETCH(bool, pinned);

    Player player(m_clock, 4000);
    QCOMPARE(text(player.calm(600 * s)), u"up 8000"_s);
    // calm() stopped at the raise, and the lowering comes at the end of the 7 s stall, hence the
    // subtraction: 592 + 7 = 599 s.
    m_clock.advance(raiseToLowering - 7 * s);
    QCOMPARE(text(player.stall(7 * s)), u"down 4000"_s);
    // Pinned: calm never raises again; else it does after 600 s.
    QCOMPARE(text(player.calm(12 * 3600 * s)), pinned ? QString() : u"up 8000"_s);
    // A pinned cap still goes down.
    QCOMPARE(text(player.stall(7 * s)), pinned ? u"down 2000"_s : u"down 4000"_s);
}

void TestAutoQuality::remembered_data()
{
    QTest::addColumn<int>("kbps");
    QTest::addColumn<qint64>("later");
    QTest::addColumn<int>("remembered");

    QTest::newRow("at once") << 4000 << qint64(0) << 4000;
    QTest::newRow("11 h 59 min") << 4000 << (11 * 3600 + 59 * 60) * s << 4000;
    QTest::newRow("12 h less 1 s") << 4000 << (12 * 3600 - 1) * s << 4000;
    // The limit itself is already too late: at exactly 12 h the cap is forgotten.
    QTest::newRow("12 h") << 4000 << 12 * 3600 * s << none;
    QTest::newRow("12 h and 1 s") << 4000 << (12 * 3600 + 1) * s << none;
    QTest::newRow("forgotten") << none << qint64(0) << none;
}

void TestAutoQuality::remembered()
{
    QFETCH(int, kbps);
    QFETCH(qint64, later);
    QFETCH(int, remembered);

    // An older value that the second call must replace, also when that call passes no cap. Age
    // counts from the second call too: from this one, the row of 12 h less 1 s would be past the
    // limit.
    AutoQuality::remember(8000);
    m_clock.advance(60 * s);
    AutoQuality::remember(cap(kbps)); // the last applied cap counts
    m_clock.advance(later);
    QCOMPARE(AutoQuality::remembered(), cap(remembered));
    // A new player starts from it.
    QCOMPARE(AutoQuality(AutoQuality::remembered()).cap(), cap(remembered));
}

void TestAutoQuality::stepBelowAndLabel_data()
{
    QTest::addColumn<int>("kbps");
    QTest::addColumn<int>("below");
    QTest::addColumn<QString>("label");

    QTest::newRow("20000") << 20000 << 12000 << u"20 Mbit/s"_s;
    QTest::newRow("25000") << 25000 << 20000 << u"25 Mbit/s"_s;
    // 0.8 times 24999 just misses the 20000 rung, and the label drops the fraction instead of
    // rounding up to 25.
    QTest::newRow("24999") << 24999 << 12000 << u"24 Mbit/s"_s;
    QTest::newRow("12000") << 12000 << 8000 << u"12 Mbit/s"_s;
    QTest::newRow("1500") << 1500 << 1000 << u"1 Mbit/s"_s;
    QTest::newRow("1000: nothing lower") << 1000 << 1000 << u"1 Mbit/s"_s;
    // Below the lowest rung the answer is still 1000, here higher than the value given. The label
    // shows a fraction, as whole megabits would read 0.
    QTest::newRow("500") << 500 << 1000 << u"0.5 Mbit/s"_s;
}

void TestAutoQuality::stepBelowAndLabel()
{
    QFETCH(int, kbps);
    QFETCH(int, below);
    QFETCH(QString, label);

    QCOMPARE(AutoQuality::stepBelow(kbps), below);
    QCOMPARE(AutoQuality::label(kbps), label);
    // No cap counts as above the ladder, so the first step down is the top rung.
    QCOMPARE(AutoQuality::stepBelow(std::nullopt), 20000);
}

ORVELO_TEST_GUILESS_MAIN(TestAutoQuality)
#include "test_auto_quality.moc"
