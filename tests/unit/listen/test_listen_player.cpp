// The listen player on a real engine (libmpv with null outputs): a book of
// three generated 30-second parts and episodes streamed by the fake server,
// a manual wall clock, and the progress reports the server receives.
#include "test_listen_player.h"
#include "answer_watch.h"

#include "core/net/api.h"
#include "core/session/clock.h"
#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "fault_server.h"
#include "media.h"
#include "null_engine.h"
#include "playback/engine/audio_opener.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono;
using fixtures::Media;
using fixtures::RecordedRequest;
using fixtures::Reply;

namespace {

QString streamPath(const QString &id)
{
    return u"/api/listen/stream/"_s + id;
}

// A book "b" of three 30-second parts p1, p2, p3 at 0, 30 and 60 seconds,
// with chapters at 0, 20 and 40 seconds (the first ends at 20, the second
// at 40, the last gives no end).
ListenItem threeParts(const QString &id = u"b"_s)
{
    BookDetail detail;
    detail.book.id = id;
    detail.book.title = u"Book"_s;
    detail.book.author = u"Ann"_s;
    detail.parts = {{u"p1"_s, 30, 0}, {u"p2"_s, 30, 30}, {u"p3"_s, 30, 60}};
    detail.chapters = {{0, 20, u"One"_s}, {20, 40, u"Two"_s}, {40, 0, QString()}};
    return ListenItem::book(detail);
}

ListenItem episode(const QString &id, double duration)
{
    Episode e;
    e.id = id;
    e.title = id;
    e.podcastId = u"pod"_s;
    e.podcast = u"Talk"_s;
    e.duration = duration;
    return ListenItem::episode(e);
}

// One progress report as the server received it.
struct Progress
{
    QString id;
    double position = 0;
    double listened = 0;
    std::optional<bool> finished;
};

// A session whose listen player plays on a real audio engine, on a manual
// wall clock.
struct Bed
{
    ManualClock clock;
    fixtures::SignedInSession f{{.start = fixtures::SessionStart::Attached}};
    ListenPlayer *player = f.session().listen();

    Bed()
    {
        Clock::install(&clock);
        f.server().route("PUT", "/api/listen/*/progress", Reply::empty());
        AudioOpener::install(f.session());
    }
    ~Bed() { Clock::install(nullptr); }

    bool serve(const QString &id, int seconds = 30, int delayMs = 0)
    {
        const QString tone = Media::tone(seconds);
        if (tone.isEmpty())
            return false;
        if (delayMs)
            f.server().route("GET", streamPath(id), Reply::file(tone, "audio/wav").delay(delayMs));
        else
            f.server().serveFile(streamPath(id), tone, "audio/wav");
        return true;
    }
    bool serveBook() { return serve(u"p1"_s) && serve(u"p2"_s) && serve(u"p3"_s); }

    // Opens of a stream: requests from its first byte (a seek inside an
    // open file asks for a later range).
    int streams(const QString &id)
    {
        int opens = 0;
        for (const RecordedRequest &request : f.server().requests()) {
            const QByteArray range = request.header("range");
            if (request.method == u"GET"_s && request.path == streamPath(id)
                && (range.isEmpty() || range.startsWith("bytes=0-")))
                ++opens;
        }
        return opens;
    }
    QList<Progress> reports(const QString &id = QString())
    {
        QList<Progress> found;
        for (const RecordedRequest &request : f.server().requests()) {
            if (request.method != u"PUT"_s || !request.path.endsWith(u"/progress"_s))
                continue;
            const QJsonObject body = request.json().toObject();
            Progress p;
            p.id = request.path.section(u'/', 3, 3);
            p.position = body.value(u"position"_s).toDouble();
            p.listened = body.value(u"listened"_s).toDouble();
            if (body.contains(u"finished"_s))
                p.finished = body.value(u"finished"_s).toBool();
            if (id.isEmpty() || p.id == id)
                found << p;
        }
        return found;
    }

    AudioOpener *engine() const { return qobject_cast<AudioOpener *>(player->engine()); }
    MpvEngine *mpv() const { return engine() ? engine()->engine() : nullptr; }
    void play(ListenItem item, double start) { fixtures::wait(player->play(std::move(item), start), fixtures::playerStartTimeout); }
    bool playing() { return fixtures::waitFor([this] { return player->playing() && !player->switching(); }); }
    bool near(double seconds, double within = 0.3)
    {
        return fixtures::waitFor([=, this] { return qAbs(player->position() - seconds) < within; });
    }
    // Moves the engine inside the open part, past the player's own limits.
    void moveInPart(double seconds) { fixtures::wait(engine()->seek(milliseconds(qRound64(seconds * 1000)))); }
    // Real playing time, for the engine's position to move.
    static void listenFor(int ms) { QTest::qWait(ms); }
    // Plays on until the position has moved `ms` and the wall clock as
    // far, then pauses (which reports). The position, not real time, is
    // awaited: a busy machine plays slower than the clock runs.
    void hearThenPause(int ms)
    {
        const double from = player->position();
        fixtures::waitFor([&] { return player->position() - from >= ms / 1000.0; }, 30000);
        clock.advance(ms);
        fixtures::wait(player->toggle());
    }
};

} // namespace

void TestListenPlayer::initTestCase()
{
    AudioOpener::factory = [] {
        return std::make_unique<MpvEngine>(fixtures::nullOutputs(AudioOpener::audioOnly()));
    };
    QVERIFY(!Media::tone(30).isEmpty());
    QVERIFY(!Media::tone(60).isEmpty());
}

void TestListenPlayer::itemsFromRecords()
{
    const ListenItem book = threeParts();
    QVERIFY(book.isBook);
    QCOMPARE(book.subtitle, std::optional<QString>(u"Ann"_s));
    QCOMPARE(book.podcastId, std::nullopt);
    QCOMPARE(book.duration(), 90.0);
    const ListenItem e = episode(u"e1"_s, 1800);
    QVERIFY(!e.isBook);
    QCOMPARE(e.parts, (QList<BookPart>{{u"e1"_s, 1800, 0}}));
    QCOMPARE(e.subtitle, std::optional<QString>(u"Talk"_s));
    QCOMPARE(e.podcastId, std::optional<QString>(u"pod"_s));
    QCOMPARE(ListenItem().duration(), 0.0);

    QCOMPARE(ListenPlayer::decimalText(1.0), u"1.0"_s);
    QCOMPARE(ListenPlayer::decimalText(1.25), u"1.25"_s);
    QCOMPARE(ListenPlayer::decimalText(2), u"2.0"_s);
    QCOMPARE(ListenPlayer::decimalText(0.75), u"0.75"_s);
}

void TestListenPlayer::playOpensThePartThatHoldsTheStart_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("part");
    QTest::addColumn<double>("inside");
    QTest::newRow("in the second part") << 50.0 << u"p2"_s << 20.0;
    QTest::newRow("past the end: a second before it") << 200.0 << u"p3"_s << 29.0;
    QTest::newRow("before the start") << -5.0 << u"p1"_s << 0.0;
}

void TestListenPlayer::playOpensThePartThatHoldsTheStart()
{
    QFETCH(double, start);
    QFETCH(QString, part);
    QFETCH(double, inside);
    Bed b;
    QVERIFY(b.serveBook());
    b.play(threeParts(), start);
    QCOMPARE(b.streams(part), 1);
    QCOMPARE(b.streams(u"p1"_s) + b.streams(u"p2"_s) + b.streams(u"p3"_s), 1);
    // The stream carries the session's authorization.
    QVERIFY(fixtures::waitFor([&] { return b.mpv() && qAbs(b.mpv()->positionSeconds() - inside) < 0.5; }));
    const double offset = part == u"p1"_s ? 0 : part == u"p2"_s ? 30 : 60;
    QVERIFY(b.near(offset + inside, 0.5));
}

void TestListenPlayer::seekWithinAndAcrossParts()
{
    Bed b;
    QVERIFY(b.serveBook());
    b.play(threeParts(), 10);
    QVERIFY(b.playing());
    // Inside the open part: only the engine seeks.
    fixtures::wait(b.player->seek(20));
    QVERIFY(b.near(20));
    QCOMPARE(b.streams(u"p1"_s), 1);
    // Past it: the second part opens 10 seconds in.
    fixtures::wait(b.player->seek(40), fixtures::playerStartTimeout);
    QCOMPARE(b.streams(u"p2"_s), 1);
    QCOMPARE(b.player->partIndex(), 1);
    QVERIFY(b.near(40));
    QVERIFY(b.playing());
    // Back 15 seconds from 10 seconds into the book: its start.
    fixtures::wait(b.player->seek(10), fixtures::playerStartTimeout);
    QVERIFY(b.near(10));
    fixtures::wait(b.player->skip(-15));
    QVERIFY(b.near(0));
}

void TestListenPlayer::chapterSteps_data()
{
    QTest::addColumn<double>("at");
    QTest::addColumn<bool>("next");
    QTest::addColumn<double>("to");
    QTest::newRow("previous, just into a chapter: the one before") << 22.0 << false << 0.0;
    QTest::newRow("previous, later in it: its start") << 25.5 << false << 20.0;
    QTest::newRow("previous in the first chapter: its start") << 2.0 << false << 0.0;
    QTest::newRow("next") << 5.0 << true << 20.0;
    QTest::newRow("next in the last chapter: nothing") << 45.0 << true << 45.0;
}

void TestListenPlayer::chapterSteps()
{
    QFETCH(double, at);
    QFETCH(bool, next);
    QFETCH(double, to);
    Bed b;
    QVERIFY(b.serveBook());
    b.play(threeParts(), at);
    QVERIFY(b.playing());
    fixtures::wait(b.player->pause());
    QVERIFY(fixtures::waitFor([&] { return !b.player->playing(); }));
    // Paused, back at the place: however long it played before the pause
    // took hold, the step starts from there.
    fixtures::wait(b.player->seek(at), fixtures::playerStartTimeout);
    QVERIFY(b.near(at));
    fixtures::wait(next ? b.player->nextChapter() : b.player->previousChapter(), fixtures::playerStartTimeout);
    QVERIFY(b.near(to));
}

void TestListenPlayer::aChapterEndSleepPausesAtItsEnd()
{
    Bed b;
    QVERIFY(b.serveBook());
    b.play(threeParts(), 15);
    QVERIFY(b.playing());
    b.player->sleepAtChapterEnd();
    QCOMPARE(b.player->sleepChapter(), std::optional<int>(0));
    b.moveInPart(19.2);
    QVERIFY(fixtures::waitFor([&] { return !b.player->playing(); }));
    QVERIFY(b.player->position() >= 19.7 - 0.01);
    QVERIFY(b.player->position() < 20.5);
    QCOMPARE(b.player->sleepChapter(), std::nullopt);

    // The last chapter gives no end: the next position report pauses.
    fixtures::wait(b.player->seek(45), fixtures::playerStartTimeout);
    fixtures::wait(b.player->toggle());
    QVERIFY(b.playing());
    b.player->sleepAtChapterEnd();
    QCOMPARE(b.player->sleepChapter(), std::optional<int>(2));
    QVERIFY(fixtures::waitFor([&] { return !b.player->playing(); }));
}

void TestListenPlayer::aTimedSleepPausesOnceTheWallClockPassesIt()
{
    Bed b;
    QVERIFY(b.serveBook());
    b.play(threeParts(), 0);
    QVERIFY(b.playing());
    const QDateTime now = Clock::instance().now();
    b.player->sleepIn(15);
    QCOMPARE(b.player->sleepAt(), std::optional<QDateTime>(now.addSecs(15 * 60)));
    // Paused and resumed meanwhile: the sleep stands.
    fixtures::wait(b.player->toggle());
    QVERIFY(fixtures::waitFor([&] { return !b.player->playing(); }));
    fixtures::wait(b.player->toggle());
    QVERIFY(b.playing());
    Bed::listenFor(300);
    QVERIFY(b.player->playing());
    // The machine slept past the deadline (the timer did not run): the
    // next position report pauses.
    b.clock.advance(16 * 60 * 1000);
    QVERIFY(fixtures::waitFor([&] { return !b.player->playing(); }));
    QCOMPARE(b.player->sleepAt(), std::nullopt);

    b.player->sleepIn(5);
    QVERIFY(b.player->sleepAt());
    b.player->sleepIn(std::nullopt);
    QCOMPARE(b.player->sleepAt(), std::nullopt);
}

void TestListenPlayer::listenedTimeFollowsTheClockAndThePosition_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<qint64>("wallMs");     // the manual clock's advance while playing
    QTest::addColumn<double>("atLeast");    // listened seconds reported
    QTest::addColumn<double>("advanceMin"); // the position moves at least that far first
    // The position moves more than the wall clock at the speed: the wall
    // clock counts.
    QTest::newRow("speed 2 for 2 seconds") << 2.0 << qint64(2000) << 1.9 << 4.2;
    // Far more wall clock than the position moved: the position counts.
    QTest::newRow("8 hours of wall clock over a second") << 1.0 << qint64(8 * 3600 * 1000) << 0.5 << 0.8;
}

void TestListenPlayer::listenedTimeFollowsTheClockAndThePosition()
{
    QFETCH(double, speed);
    QFETCH(qint64, wallMs);
    QFETCH(double, atLeast);
    QFETCH(double, advanceMin);
    Bed b;
    QVERIFY(b.serve(u"e1"_s, 60));
    b.player->setSpeed(speed);
    b.play(episode(u"e1"_s, 60), 10);
    QVERIFY(b.playing());
    const double from = b.player->position();
    // The engine plays on in real time, however slowly; the manual clock
    // is the wall.
    QVERIFY(fixtures::waitFor([&] { return b.player->position() - from >= advanceMin; }, 30000));
    b.clock.advance(wallMs);
    fixtures::wait(b.player->toggle());
    QVERIFY(fixtures::waitFor([&] { return b.reports(u"e1"_s).size() == 1; }));
    const Progress p = b.reports(u"e1"_s).first();
    const double advance = p.position - from;
    QVERIFY(advance >= advanceMin);
    // Never more than the wall clock, nor more than the position moved at
    // the speed.
    const QString listened = QString::number(p.listened);
    QVERIFY2(p.listened >= atLeast, qPrintable(listened));
    QVERIFY2(p.listened <= double(wallMs) / 1000.0 + 0.1, qPrintable(listened));
    QVERIFY2(p.listened <= advance / speed + 0.1, qPrintable(listened));
    QCOMPARE(p.finished, std::nullopt);
}

void TestListenPlayer::theEndOfAnEpisodeReportsItFinished()
{
    Bed b;
    QVERIFY(b.serve(u"e1"_s, 30));
    b.play(episode(u"e1"_s, 30), 27);
    QVERIFY(b.playing());
    QVERIFY(fixtures::waitFor([&] {
        const auto r = b.reports(u"e1"_s);
        return !r.isEmpty() && r.last().finished == true;
    }, 15000));
    QVERIFY(b.player->hasItem());
    QVERIFY(!b.player->playing());
    QCOMPARE(b.player->position(), 30.0);
    QCOMPARE(b.reports(u"e1"_s).last().position, 30.0);
}

void TestListenPlayer::aBookPlaysOnIntoItsNextPart()
{
    Bed b;
    QVERIFY(b.serveBook());
    b.play(threeParts(), 28);
    QVERIFY(b.playing());
    QVERIFY(fixtures::waitFor([&] { return b.player->partIndex() == 1 && b.player->playing() && b.player->position() > 30; }, 15000));
    QCOMPARE(b.streams(u"p2"_s), 1);
    QVERIFY(b.player->position() < 33);
    QCOMPARE(b.player->chapter(), 1);
    // Not finished: no report says so.
    for (const Progress &p : b.reports())
        QVERIFY(!p.finished);
}

void TestListenPlayer::anotherItemReportsTheFirstBeforeItOpens()
{
    Bed b;
    QVERIFY(b.serve(u"e1"_s) && b.serve(u"e2"_s));
    b.play(episode(u"e1"_s, 30), 5);
    QVERIFY(b.playing());
    Bed::listenFor(300);
    const qsizetype before = b.f.server().requests().size();
    b.play(episode(u"e2"_s, 30), 12);
    const auto requests = b.f.server().requests().mid(before);
    qsizetype report = -1, stream = -1;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        if (report < 0 && requests.at(i).path == u"/api/listen/e1/progress"_s)
            report = i;
        if (stream < 0 && requests.at(i).path == streamPath(u"e2"_s))
            stream = i;
    }
    QVERIFY(report >= 0 && stream > report);
    QVERIFY(qAbs(b.reports(u"e1"_s).first().position - 5.3) < 0.5);
    QVERIFY(b.near(12, 0.5));
    // The same item again: no report first.
    const int reports = int(b.reports().size());
    b.play(episode(u"e2"_s, 30), 20);
    QVERIFY(b.near(20, 0.5));
    QCOMPARE(b.reports(u"e2"_s).size() + b.reports(u"e1"_s).size(), reports);
}

void TestListenPlayer::reportsEveryIntervalWhilePlaying()
{
    Bed b;
    QVERIFY(b.serve(u"e1"_s));
    b.player->setReportInterval(milliseconds(250));
    b.play(episode(u"e1"_s, 30), 0);
    QVERIFY(b.playing());
    QVERIFY(fixtures::waitFor([&] { return b.reports(u"e1"_s).size() >= 2; }));
    const qsizetype before = b.reports(u"e1"_s).size();
    fixtures::wait(b.player->pause());
    QVERIFY(fixtures::waitFor([&] { return !b.player->playing(); }));
    // The pause's own report comes, and at most one of the interval still on
    // its way when it paused; none in three more intervals.
    QVERIFY(fixtures::waitFor([&] { return b.reports(u"e1"_s).size() > before; }));
    QVERIFY(fixtures::outlast(milliseconds(750)));
    QVERIFY(b.reports(u"e1"_s).size() <= before + 2);
}

void TestListenPlayer::anUnknownLengthHoldsOnlyAtTheStart()
{
    Bed b;
    QVERIFY(b.serve(u"e1"_s, 60));
    // The server gave no duration: the saved place stands.
    b.play(episode(u"e1"_s, 0), 20);
    QVERIFY(b.near(20, 0.5));
    QVERIFY(b.playing());
    fixtures::wait(b.player->skip(30));
    QVERIFY(b.near(50, 0.5));
    QCOMPARE(b.streams(u"e1"_s), 1);
    fixtures::wait(b.player->seek(-4));
    QVERIFY(b.near(0, 0.5));
}

void TestListenPlayer::anotherBookDropsAChapterSleepNotATimedOne()
{
    Bed b;
    QVERIFY(b.serveBook());
    QVERIFY(b.serve(u"q1"_s));
    b.play(threeParts(), 5);
    QVERIFY(b.playing());
    b.player->sleepAtChapterEnd();
    QVERIFY(b.player->sleepChapter());
    BookDetail other;
    other.book.id = u"b2"_s;
    other.parts = {{u"q1"_s, 30, 0}};
    other.chapters = {{0, 10, u"Short"_s}, {10, 30, u"Long"_s}};
    b.play(ListenItem::book(other), 12);
    QCOMPARE(b.player->sleepChapter(), std::nullopt);
    QVERIFY(b.playing());
    b.moveInPart(19.5); // past the old index's end
    Bed::listenFor(500);
    QVERIFY(b.player->playing());

    b.player->sleepIn(30);
    b.play(threeParts(), 0);
    QVERIFY(b.player->sleepAt());
}

void TestListenPlayer::aPauseWhileAPartOpensHoldsIt_data()
{
    QTest::addColumn<bool>("music");
    QTest::newRow("the player paused") << false;
    QTest::newRow("music started") << true;
}

void TestListenPlayer::aPauseWhileAPartOpensHoldsIt()
{
    QFETCH(bool, music);
    Bed b;
    QVERIFY(b.serve(u"e1"_s, 30, 600));
    const QString tone = Media::tone(30);
    b.f.server().serveFile(u"/api/music/tracks/t1/stream"_s, tone, "audio/wav");
    b.f.server().route("POST", "/api/music/tracks/*/played", Reply::empty());
    auto opening = fixtures::track(b.player->play(episode(u"e1"_s, 30), 4));
    QVERIFY(fixtures::waitFor([&] { return b.player->switching(); }));
    if (music) {
        Track t;
        t.id = u"t1"_s;
        t.duration = 30;
        fixtures::wait(b.f.session().music()->playAll({t}), fixtures::playerStartTimeout);
        QVERIFY(fixtures::waitFor([&] { return b.f.session().music()->playing(); }));
    } else {
        fixtures::wait(b.player->pause());
    }
    QVERIFY(fixtures::waitFor([&] { return opening->done; }, fixtures::playerStartTimeout));
    QVERIFY(!b.player->switching());
    Bed::listenFor(600);
    QVERIFY(!b.player->playing());
    QVERIFY(!b.mpv() || !b.mpv()->playing());
    QCOMPARE(b.player->yielded(), music);
    QVERIFY(b.near(4, 0.3));
}

void TestListenPlayer::aResetReportDoesNotStopTheNextItem()
{
    Bed b;
    QVERIFY(b.serve(u"e1"_s) && b.serve(u"e2"_s));
    fixtures::FaultServer fault(fixtures::FaultServer::Mode::ResetBeforeAnswer);
    QVERIFY(fault.listen());
    const std::shared_ptr<Api> real = b.f.api();
    const std::shared_ptr<Api> broken = Api::create(fault.baseUrl().toString(), u"tok"_s);
    bool breakNext = false;
    auto *player = new ListenPlayer(
        [&] { return std::exchange(breakNext, false) ? broken : real; }, [] { return u"pc"_s; }, [] {});
    b.f.session().setListen(player);
    b.player = player;
    player->setOpener([] { return std::make_unique<AudioOpener>(); });
    b.play(episode(u"e1"_s, 30), 0);
    QVERIFY(b.playing());
    breakNext = true; // the report of e1 meets a reset connection
    b.play(episode(u"e2"_s, 30), 3);
    QVERIFY(fault.connectionCount() >= 1);
    QCOMPARE(b.streams(u"e2"_s), 1);
    QVERIFY(b.playing());
    QCOMPARE(b.player->item()->id, u"e2"_s);
}

void TestListenPlayer::reopenKeepsThePausedState()
{
    Bed b;
    QVERIFY(b.serveBook());
    b.play(threeParts(), 40);
    QVERIFY(b.playing());
    fixtures::wait(b.player->toggle());
    QVERIFY(fixtures::waitFor([&] { return !b.player->playing(); }));
    const double at = b.player->position();
    bool everPlaying = false;
    QObject::connect(b.player, &ListenPlayer::changed, b.player, [&] { everPlaying |= b.player->playing(); });
    Q_EMIT b.f.session().connection()->urlChanged(b.f.api()->baseUrl());
    QVERIFY(fixtures::waitFor([&] { return b.streams(u"p2"_s) == 2 && !b.player->switching(); }));
    Bed::listenFor(400);
    QVERIFY(!everPlaying);
    QVERIFY(qAbs(b.player->position() - at) < 0.3);

    // A yielded item is left alone.
    fixtures::wait(b.player->yieldToMusic());
    QVERIFY(b.player->yielded());
    Q_EMIT b.f.session().connection()->urlChanged(b.f.api()->baseUrl());
    Bed::listenFor(400);
    QCOMPARE(b.streams(u"p2"_s), 2);
}

void TestListenPlayer::closeReportsAndDropsTheItem()
{
    Bed b;
    QVERIFY(b.serve(u"e1"_s));
    b.player->setSpeed(1.5);
    b.play(episode(u"e1"_s, 30), 6);
    QVERIFY(b.playing());
    b.player->sleepIn(10);
    fixtures::wait(b.player->close());
    QVERIFY(!b.player->hasItem());
    QVERIFY(!b.player->playing());
    QCOMPARE(b.player->position(), 0.0);
    QCOMPARE(b.player->chapter(), -1);
    QCOMPARE(b.player->sleepAt(), std::nullopt);
    QCOMPARE(b.player->speed(), 1.5);
    QVERIFY(!b.reports(u"e1"_s).isEmpty());
    QVERIFY(qAbs(b.reports(u"e1"_s).last().position - 6) < 1.5);
}

void TestListenPlayer::aFailedReportsSecondsGoWithTheNext_data()
{
    QTest::addColumn<int>("status");          // of the first report's answer
    QTest::addColumn<int>("delayMs");         // before it
    QTest::addColumn<int>("timeoutMs");       // the client's wait for an answer (0: as it is)
    QTest::addColumn<int>("reportTimeoutMs"); // the player's wait for a report (0: as it is)
    QTest::addColumn<bool>("carried");        // its seconds go with the next report
    QTest::newRow("refused") << 500 << 0 << 0 << 0 << true;
    QTest::newRow("no answer in time") << 204 << 600000 << 2000 << 0 << true;
    // Still on its way when the next one goes: it arrives and counts once.
    QTest::newRow("answered late") << 204 << 1500 << 0 << 0 << false;
    // Hostile: an answer that stalls for longer than the test runs counts
    // as failed once the report's time-out passed.
    QTest::newRow("an answer that stalls") << 204 << 600000 << 0 << 600 << true;
}

void TestListenPlayer::aFailedReportsSecondsGoWithTheNext()
{
    QFETCH(int, status);
    QFETCH(int, delayMs);
    QFETCH(int, timeoutMs);
    QFETCH(int, reportTimeoutMs);
    QFETCH(bool, carried);
    const auto timeout = Api::requestTimeout;
    if (timeoutMs > 0)
        Api::requestTimeout = milliseconds(timeoutMs);
    // Before the bed's session: it watches its answers.
    fixtures::AnswerWatch answers;
    Bed b;
    if (reportTimeoutMs > 0)
        b.player->setReportTimeout(milliseconds(reportTimeoutMs));
    QVERIFY(b.serve(u"e1"_s, 60));
    auto calls = std::make_shared<int>(0);
    b.f.server().route("PUT", "/api/listen/e1/progress", [=](const RecordedRequest &) {
        if ((*calls)++ > 0)
            return Reply::empty();
        Reply first = status == 204 ? Reply::empty() : Reply::error(u"boom"_s, status);
        first.delay(delayMs);
        return first;
    });
    b.play(episode(u"e1"_s, 60), 0);
    QVERIFY(b.playing());
    b.hearThenPause(1000);
    QVERIFY(fixtures::waitFor([&] { return b.reports(u"e1"_s).size() == 1; }));
    const double first = b.reports(u"e1"_s).first().listened;
    QVERIFY2(first > 0.8 && first <= 1.0, qPrintable(QString::number(first)));
    if (carried)
        QVERIFY(fixtures::waitFor([&] { return b.player->unsent(u"e1"_s) > 0; }));

    // Half a second more, then a pause: the next report.
    fixtures::wait(b.player->toggle());
    QVERIFY(b.playing());
    b.hearThenPause(500);
    QVERIFY(fixtures::waitFor([&] { return b.reports(u"e1"_s).size() == 2; }));
    const double second = b.reports(u"e1"_s).at(1).listened;
    const double expected = carried ? first + 0.5 : 0.5;
    QVERIFY2(qAbs(second - expected) < 0.15, qPrintable(QString::number(second)));
    // Nothing is left over to be counted again (an answer still to come
    // arrives first: no report is on its way any more, but one that stalls).
    QVERIFY(answers.waitIdle(delayMs < 10000 ? 0 : 1));
    QCOMPARE(b.player->unsent(u"e1"_s), 0.0);
    Api::requestTimeout = timeout;
}

void TestListenPlayer::aReportAnsweredAfterItsTimeoutCountsOnce()
{
    Bed b;
    b.player->setReportTimeout(milliseconds(300));
    QVERIFY(b.serve(u"e1"_s, 60));
    b.f.server().route("PUT", "/api/listen/e1/progress", Reply::empty().delay(1500));
    b.play(episode(u"e1"_s, 60), 0);
    QVERIFY(b.playing());
    b.hearThenPause(1000);
    // Given up on: its seconds wait for the next report, until its answer
    // comes after all and takes them back.
    QVERIFY(fixtures::waitFor([&] { return b.player->unsent(u"e1"_s) > 0; }));
    QVERIFY(fixtures::waitFor([&] { return b.player->unsent(u"e1"_s) == 0; }));
}

void TestListenPlayer::closingHandsNoSecondsToTheNextProfile()
{
    Bed b;
    QVERIFY(b.serve(u"e1"_s, 60));
    // Profile A: no report goes through.
    b.f.server().route("PUT", "/api/listen/e1/progress", Reply::error(u"boom"_s, 500));
    b.play(episode(u"e1"_s, 60), 0);
    QVERIFY(b.playing());
    b.hearThenPause(1000);
    QVERIFY(fixtures::waitFor([&] { return b.player->unsent(u"e1"_s) > 0; }));
    const double kept = b.player->unsent(u"e1"_s);
    // Signing out and switching profile close the player: what was kept
    // goes once more, and whatever becomes of it is forgotten.
    b.player->setReportWait(milliseconds(5000));
    fixtures::wait(b.player->close());
    QCOMPARE(b.reports(u"e1"_s).size(), 2);
    QVERIFY(qAbs(b.reports(u"e1"_s).at(1).listened - kept) < 0.01);
    QCOMPARE(b.player->unsent(u"e1"_s), 0.0);

    // Profile B plays the same episode: its report carries its own seconds.
    b.f.server().route("PUT", "/api/listen/e1/progress", Reply::empty());
    b.play(episode(u"e1"_s, 60), 0);
    QVERIFY(b.playing());
    b.hearThenPause(500);
    QVERIFY(fixtures::waitFor([&] { return b.reports(u"e1"_s).size() == 3; }));
    const double own = b.reports(u"e1"_s).at(2).listened;
    QVERIFY2(own > 0.3 && own <= 0.5, qPrintable(QString::number(own)));
}

void TestListenPlayer::aReportEndingAfterTheCloseHandsNoSecondsOn_data()
{
    QTest::addColumn<bool>("pauseFirst");     // the report on its way is a pause's, else the close's own
    QTest::addColumn<int>("status");          // of its answer
    QTest::addColumn<int>("reportTimeoutMs"); // the player's wait for a report
    QTest::addColumn<QString>("answered");    // "closed": once the close is over; "next": once the
                                              // next listening kept seconds; "never"
    // Refused once the close has stopped waiting for it.
    QTest::newRow("a pause's report refused") << true << 500 << 10000 << u"closed"_s;
    QTest::newRow("the close's report refused") << false << 500 << 10000 << u"closed"_s;
    // Given up on after the close.
    QTest::newRow("the close's report unanswered") << false << 204 << 300 << u"never"_s;
    // Given up on, then delivered after all while the next listening of
    // the item keeps seconds of its own: those stay.
    QTest::newRow("the close's report answered late") << false << 204 << 300 << u"next"_s;
}

// A report still on its way when the player closes (signing out, another
// profile) belongs to the listening that ended: whatever becomes of it,
// none of its seconds go with the next listening's reports.
void TestListenPlayer::aReportEndingAfterTheCloseHandsNoSecondsOn()
{
    QFETCH(bool, pauseFirst);
    QFETCH(int, status);
    QFETCH(int, reportTimeoutMs);
    QFETCH(QString, answered);
    fixtures::AnswerWatch answers;
    Bed b;
    b.player->setReportTimeout(milliseconds(reportTimeoutMs));
    b.player->setReportWait(milliseconds(100));
    QVERIFY(b.serve(u"e1"_s, 60));
    auto held = std::make_shared<bool>(false);
    b.f.server().route("PUT", "/api/listen/e1/progress", [=](const RecordedRequest &request) {
        // The first report that carries seconds is held; the next
        // listening's are refused, so that its own seconds wait in the
        // player.
        if (request.json().toObject().value(u"listened"_s).toDouble() <= 0)
            return Reply::empty();
        if (std::exchange(*held, true))
            return Reply::error(u"boom"_s, 500);
        Reply first = status == 204 ? Reply::empty() : Reply::error(u"boom"_s, status);
        first.hold();
        return first;
    });
    b.play(episode(u"e1"_s, 60), 0);
    QVERIFY(b.playing());
    if (pauseFirst) {
        b.hearThenPause(1000);
    } else {
        const double from = b.player->position();
        QVERIFY(fixtures::waitFor([&] { return b.player->position() - from >= 1.0; }, 30000));
        b.clock.advance(1000);
    }
    fixtures::wait(b.player->close());
    QVERIFY(!b.player->hasItem());
    QVERIFY(*held);
    double carried = 0;
    for (const Progress &report : b.reports(u"e1"_s))
        carried += report.listened;
    QVERIFY2(carried > 0.8 && carried <= 1.0, qPrintable(QString::number(carried)));

    // The held report ends: refused now (its answer taken in, and the
    // player's wait for it ended at once after), or given up on once its
    // time-out passed.
    const auto answer = [&] {
        b.f.server().releaseHeld();
        return answers.waitIdle() && fixtures::outlast(milliseconds(1));
    };
    if (answered == u"closed"_s) {
        QVERIFY(answer());
        QCOMPARE(b.player->unsent(u"e1"_s), 0.0);
    } else {
        QVERIFY(fixtures::outlast(milliseconds(reportTimeoutMs)));
    }

    // The next listening of the same item: its report carries its own half
    // second alone, and that is all it keeps when refused.
    b.play(episode(u"e1"_s, 60), 0);
    QVERIFY(b.playing());
    b.hearThenPause(500);
    QVERIFY(fixtures::waitFor([&] { return b.player->unsent(u"e1"_s) > 0; }));
    const double own = b.reports(u"e1"_s).last().listened;
    QVERIFY2(own > 0.3 && own <= 0.5, qPrintable(QString::number(own)));
    if (answered == u"next"_s)
        QVERIFY(answer());
    QVERIFY(answers.waitIdle(answered == u"never"_s ? 1 : 0));
    const double kept = b.player->unsent(u"e1"_s);
    QVERIFY2(qAbs(kept - own) < 0.001, qPrintable(QString::number(kept)));
}

void TestListenPlayer::aStalledReportDoesNotHoldUpTheNextItem()
{
    // Longer than the start of an item may take: a start that waited for
    // this answer would fail the test.
    const auto timeout = Api::requestTimeout;
    Api::requestTimeout = milliseconds(fixtures::playerStartTimeout * 3);
    Bed b;
    QVERIFY(b.serve(u"e1"_s) && b.serve(u"e2"_s));
    b.f.server().route("PUT", "/api/listen/e1/progress", Reply::empty().delay(fixtures::playerStartTimeout * 2));
    b.player->setReportWait(milliseconds(200));
    b.play(episode(u"e1"_s, 30), 0);
    QVERIFY(b.playing());
    b.play(episode(u"e2"_s, 30), 3);
    QCOMPARE(b.reports(u"e1"_s).size(), 1); // sent first, still on its way
    QCOMPARE(b.streams(u"e2"_s), 1);
    QVERIFY(b.playing());
    QCOMPARE(b.player->item()->id, u"e2"_s);
    // Closing does not wait for it either.
    b.f.server().route("PUT", "/api/listen/e2/progress", Reply::empty().delay(fixtures::playerStartTimeout * 2));
    fixtures::wait(b.player->close(), fixtures::playerStartTimeout);
    QVERIFY(!b.player->hasItem());
    Api::requestTimeout = timeout;
}

void TestListenPlayer::anEndedItemPlaysAgainFromItsStart()
{
    Bed b;
    QVERIFY(b.serve(u"e1"_s, 30));
    int starts = 0;
    auto *player = new ListenPlayer([&] { return b.f.api(); }, [] { return u"pc"_s; }, [&] { ++starts; });
    b.f.session().setListen(player);
    b.player = player;
    player->setOpener([] { return std::make_unique<AudioOpener>(); });
    b.play(episode(u"e1"_s, 30), 28);
    QVERIFY(b.playing());
    QVERIFY(fixtures::waitFor([&] { return player->ended(); }, 15000));
    QVERIFY(!player->playing());
    const int before = starts;
    // OK on it again: from the start, and the start callback (music
    // pauses) runs for a start that plays.
    fixtures::wait(player->toggle(), fixtures::playerStartTimeout);
    QVERIFY(b.playing());
    QVERIFY(!player->ended());
    QCOMPARE(b.streams(u"e1"_s), 2);
    QVERIFY(player->position() < 3);
    QCOMPARE(starts, before + 1);
}
