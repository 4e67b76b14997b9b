// The music player's queue: what each operation makes current, which stream
// it opens through the session's Api, and what the views' queue model
// shows. The engine here only writes down what it is asked to open; what
// the player does with a real engine's reports is test_music_playback's.
#include "test_program.h"
#include "core/net/api.h"
#include "core/net/api_exception.h"
#include "core/session/music_player.h"
#include "core/session/music_queue_model.h"
#include "recording_audio_engine.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Ids and titles count from 1 while queue rows count from 0, so row n holds the id t(n+1). The
// tests lean on this: tracks(3) started at 1 makes t2 current.
QList<Track> tracks(int count)
{
    QList<Track> list;
    for (int i = 1; i <= count; ++i) {
        Track t;
        t.id = u"t%1"_s.arg(i);
        t.title = u"Song %1"_s.arg(i);
        list.append(t);
    }
    return list;
}

// Only the id is filled in, which is enough because the queue checks compare ids.
Track track(const QString &id)
{
    Track t;
    t.id = id;
    return t;
}

QStringList ids(const QList<Track> &queue)
{
    QStringList result;
    for (const Track &t : queue)
        result << t.id;
    return result;
}

// Reads the rows through the model's roles, as a view would, so comparing the result with ids() of
// the player's queue sets two separate routes to the same data against each other.
QStringList modelIds(QAbstractItemModel *model)
{
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->index(row, 0).data(MusicQueueModel::IdRole).toString();
    return result;
}

// Gives the first row flagged as current, or -1 when no row is, matching the index the player
// reports once stopped. A second flagged row would go unnoticed here.
int modelCurrent(QAbstractItemModel *model)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data(MusicQueueModel::CurrentRole).toBool())
            return row;
    }
    return -1;
}

// One signed-in session with its player, built afresh inside each test so no queue or repeat mode
// carries over. The order of the members matters: the player pointer is taken from the session, so
// f has to be declared first.
struct Bed
{
    fixtures::SignedInSession f{{.start = fixtures::SessionStart::Attached}};
    std::shared_ptr<QList<AudioStream>> opened = std::make_shared<QList<AudioStream>>();
    MusicPlayer *player = f.session().music();

    // The opener must be in place before a test plays anything, since the recorded list is how the
    // tests see what was opened.
    Bed() { player->setOpener(fixtures::RecordingAudioEngine::maker(opened)); }

    QStringList openedIds() const
    {
        QStringList result;
        for (const AudioStream &stream : *opened) {
            const QString path = QUrl(stream.url).path();
            // The path starts with a slash, so section 0 is empty: /api/music/tracks/t2/stream
            // splits into an empty part, api, music, tracks, t2 and stream, which puts the id at
            // 4. The query is already gone because only the path of the URL is split.
            result << path.section(u'/', 4, 4);
        }
        return result;
    }
};

} // namespace

class TestMusicPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playAllStartsInsideTheList_data();
    void playAllStartsInsideTheList();
    void anEmptyListChangesNothing();
    void addingToTheQueue_data();
    void addingToTheQueue();
    void jumpAndNextStayInsideTheQueue();
    void shuffleKeepsTheCurrentTrackFirst();
    void repeatCycles();
    void theModelFollowsTheQueue();
    void theModelChangesInPlace_data();
    void theModelChangesInPlace();
    void anIdThatCannotStandInAPathOpensNothing();
};

void TestMusicPlayer::playAllStartsInsideTheList_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("index");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("third") << 2 << 2;
    // An index outside the list is clamped to the nearest end: with three tracks 7 becomes 2, and
    // in the next row -2 becomes 0.
    QTest::newRow("past the end") << 7 << 2;
    QTest::newRow("before the start") << -2 << 0;
}

void TestMusicPlayer::playAllStartsInsideTheList()
{
    QFETCH(int, start);
    QFETCH(int, index);
    Bed b;
    QSignalSpy changed(b.player, &MusicPlayer::changed);
    QList<Track> list = tracks(3);
    fixtures::wait(b.player->playAll(list, start));
    QCOMPARE(b.player->index(), index);
    QVERIFY(b.player->active());
    QCOMPARE(b.player->position(), 0.0);
    QVERIFY(changed.count() >= 1);
    QCOMPARE(b.opened->size(), 1);
    const AudioStream &stream = b.opened->first();
    QCOMPARE(stream.url, b.f.server().url(u"/api/music/tracks/t%1/stream?original=true"_s.arg(index + 1)).toString());
    QCOMPARE(stream.start, 0ms);
    QVERIFY(!stream.paused);
    QCOMPARE(stream.headers, b.f.api()->authHeaders());
    // The player plays a copy: the caller's list is its own.
    list.removeFirst();
    QCOMPARE(b.player->queue().size(), 3);
}

void TestMusicPlayer::anEmptyListChangesNothing()
{
    Bed b;
    fixtures::wait(b.player->playAll(tracks(2), 1));
    // Attached after the first playAll, so the count covers the empty call alone.
    QSignalSpy changed(b.player, &MusicPlayer::changed);
    fixtures::wait(b.player->playAll({}, 0));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(b.player->queue().size(), 2);
    QCOMPARE(b.player->index(), 1);

    fixtures::wait(b.player->stop());
    QVERIFY(!b.player->active());
    QCOMPARE(b.player->index(), -1);
    QVERIFY(b.player->queue().isEmpty());
}

void TestMusicPlayer::addingToTheQueue_data()
{
    QTest::addColumn<bool>("next"); // addNext, else addToQueue
    QTest::addColumn<int>("queued"); // tracks queued first, the second current
    QTest::addColumn<QStringList>("queue");
    QTest::addColumn<QStringList>("opened");
    // With nothing queued, both ways of adding start the new track at once, so x is both the whole
    // queue and the one stream opened.
    QTest::newRow("next on an idle player") << true << 0 << QStringList{u"x"_s} << QStringList{u"x"_s};
    QTest::newRow("queued on an idle player") << false << 0 << QStringList{u"x"_s} << QStringList{u"x"_s};
    // The second of five is current, so x lands at row 2 and t3 moves down to row 3. The only
    // stream opened is still t2, as adding leaves playback alone.
    QTest::newRow("next after the second of five")
        << true << 5 << QStringList{u"t1"_s, u"t2"_s, u"x"_s, u"t3"_s, u"t4"_s, u"t5"_s} << QStringList{u"t2"_s};
    QTest::newRow("queued at the end")
        << false << 5 << QStringList{u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s, u"t5"_s, u"x"_s} << QStringList{u"t2"_s};
}

void TestMusicPlayer::addingToTheQueue()
{
    QFETCH(bool, next);
    QFETCH(int, queued);
    QFETCH(QStringList, queue);
    QFETCH(QStringList, opened);
    Bed b;
    // A count of 0 skips playAll and leaves the player idle. Any other count has to be at least 2
    // for start index 1 to make the second track current.
    if (queued)
        fixtures::wait(b.player->playAll(tracks(queued), 1));
    const QList<Track> before = b.player->queue();
    fixtures::wait(next ? b.player->addNext(track(u"x"_s)) : b.player->addToQueue(track(u"x"_s)));
    QCOMPARE(ids(b.player->queue()), queue);
    QCOMPARE(b.openedIds(), opened);
    QCOMPARE(b.player->current()->id, opened.last());
    QCOMPARE(ids(before).size(), queued); // a list read earlier never changes
}

void TestMusicPlayer::jumpAndNextStayInsideTheQueue()
{
    Bed b;
    fixtures::wait(b.player->playAll(tracks(3)));
    // A jump outside the queue is ignored, not clamped as a start index is. The index check below
    // cannot tell the two apart, since clamping would go to 2 and then back to 0; the list of
    // opened ids at the end of the test can.
    fixtures::wait(b.player->jump(7));
    fixtures::wait(b.player->jump(-1));
    QCOMPARE(b.player->index(), 0);
    fixtures::wait(b.player->jump(2));
    QCOMPARE(b.player->index(), 2);
    // A user's Next on the last track without repeat all does nothing.
    fixtures::wait(b.player->next());
    QCOMPARE(b.player->index(), 2);
    // With repeat all it goes round.
    b.player->cycleRepeat();
    fixtures::wait(b.player->next());
    QCOMPARE(b.player->index(), 0);
    // One entry each for playAll, the jump to 2 and the wrap round to 0. The two jumps outside the
    // queue and the Next at the end opened nothing.
    QCOMPARE(b.openedIds(), (QStringList{u"t1"_s, u"t3"_s, u"t1"_s}));
}

void TestMusicPlayer::shuffleKeepsTheCurrentTrackFirst()
{
    Bed b;
    fixtures::wait(b.player->playAll(tracks(8), 4));
    QSignalSpy changed(b.player, &MusicPlayer::changed);
    b.player->shuffleQueue();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(b.player->index(), 0);
    QStringList shuffled = ids(b.player->queue());
    QCOMPARE(shuffled.first(), u"t5"_s);
    shuffled.sort();
    // Sorting shows that no track was lost or doubled. It works as text because the ids stop at
    // t8; t10 would sort before t2 and break the comparison.
    QCOMPARE(shuffled, ids(tracks(8)));
    QCOMPARE(b.opened->size(), 1); // playback is not touched

    // One track: nothing to shuffle.
    fixtures::wait(b.player->playAll(tracks(1)));
    // playAll reports changes of its own, so the spy is emptied to count only the shuffle.
    changed.clear();
    b.player->shuffleQueue();
    QCOMPARE(changed.count(), 0);
}

void TestMusicPlayer::repeatCycles()
{
    Bed b;
    using R = MusicPlayer::RepeatMode;
    QCOMPARE(b.player->repeat(), R::Off);
    QList<R> seen;
    for (int i = 0; i < 3; ++i) {
        b.player->cycleRepeat();
        seen << b.player->repeat();
    }
    // Starting from Off, the third step is back at Off. The test of Next relies on the first step
    // giving All.
    QCOMPARE(seen, (QList<R>{R::All, R::One, R::Off}));
}

void TestMusicPlayer::theModelFollowsTheQueue()
{
    Bed b;
    // The model is fetched while the queue is still empty and the same pointer is used to the end,
    // so it has to follow the player through every change.
    QAbstractItemModel *model = b.player->queueModel();
    fixtures::wait(b.player->playAll(tracks(3), 1));
    QCOMPARE(modelIds(model), ids(tracks(3)));
    QCOMPARE(modelCurrent(model), 1);
    QCOMPARE(model->index(1, 0).data(MusicQueueModel::TitleRole).toString(), u"Song 2"_s);

    QSignalSpy moved(model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    fixtures::wait(b.player->next());
    QCOMPARE(modelCurrent(model), 2);
    QCOMPARE(moved.count(), 2); // the old current row and the new one
    QCOMPARE(reset.count(), 0);

    // The last row is current here, so playing next means appending.
    fixtures::wait(b.player->addNext(track(u"x"_s)));
    QCOMPARE(modelIds(model), (QStringList{u"t1"_s, u"t2"_s, u"t3"_s, u"x"_s}));
    fixtures::wait(b.player->stop());
    QCOMPARE(model->rowCount(), 0);
}

enum class QueueChange { AddNext, AddToQueue, Shuffle, Longer, Shorter, Other, Stop };

void TestMusicPlayer::theModelChangesInPlace_data()
{
    QTest::addColumn<QueueChange>("change");
    // Whether the row watched (the fourth track, as a focused view row
    // would hold it) is still in the queue afterwards.
    QTest::addColumn<bool>("stays");
    QTest::newRow("play next") << QueueChange::AddNext << true;
    QTest::newRow("add to queue") << QueueChange::AddToQueue << true;
    QTest::newRow("shuffle") << QueueChange::Shuffle << true;
    QTest::newRow("a longer list") << QueueChange::Longer << true;
    // Two tracks replace six, so row 3 is removed and the index watching it becomes invalid.
    QTest::newRow("a shorter list") << QueueChange::Shorter << false;
    // The other list has five tracks, so row 3 survives although it now shows a different one.
    QTest::newRow("another list") << QueueChange::Other << true;
    QTest::newRow("stop") << QueueChange::Stop << false;
}

// Every change of the queue reaches the views as inserted, removed or
// changed rows, never as a reset, so the row under the focus and the
// view's scroll position survive it.
void TestMusicPlayer::theModelChangesInPlace()
{
    QFETCH(QueueChange, change);
    QFETCH(bool, stays);
    Bed b;
    QAbstractItemModel *model = b.player->queueModel();
    // Checks the model's consistency on its signals and reports a breach as a test failure. It is
    // attached before the first playAll so that filling the empty model is covered too.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fixtures::wait(b.player->playAll(tracks(6), 1));
    // Row 3 is t4. Qt moves a persistent index along with its row on inserts and removals, while a
    // reset would invalidate it.
    const QPersistentModelIndex watched = model->index(3, 0);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    switch (change) {
    case QueueChange::AddNext:
        fixtures::wait(b.player->addNext(track(u"x"_s)));
        break;
    case QueueChange::AddToQueue:
        fixtures::wait(b.player->addToQueue(track(u"x"_s)));
        break;
    case QueueChange::Shuffle:
        b.player->shuffleQueue();
        break;
    case QueueChange::Longer:
        fixtures::wait(b.player->playAll(tracks(9), 7));
        break;
    case QueueChange::Shorter:
        fixtures::wait(b.player->playAll(tracks(2)));
        break;
    case QueueChange::Other: {
        QList<Track> other;
        for (const char *id : {"a", "b", "c", "d", "e"})
            other << track(QString::fromLatin1(id));
        fixtures::wait(b.player->playAll(other, 4));
        break;
    }
    case QueueChange::Stop:
        fixtures::wait(b.player->stop());
        break;
    }
    QCOMPARE(reset.count(), 0);
    // Compared with the player's own queue and not a fixed list, because the shuffled order is not
    // known beforehand.
    QCOMPARE(modelIds(model), ids(b.player->queue()));
    QCOMPARE(modelCurrent(model), b.player->queue().isEmpty() ? -1 : b.player->index());
    QCOMPARE(watched.isValid(), stays);
    // The index must follow the track, not the row number: with x inserted at row 2, t4 moves from
    // row 3 to row 4 and is still the one watched. Shuffle and the other list are left out because
    // the first may put another track in the watched row and the second holds no t4.
    if (stays && change != QueueChange::Shuffle && change != QueueChange::Other)
        QCOMPARE(watched.data(MusicQueueModel::IdRole).toString(), u"t4"_s);
}

void TestMusicPlayer::anIdThatCannotStandInAPathOpensNothing()
{
    Bed b;
    bool malformed = false;
    try {
        // The id is ordinary text, yet it is refused before a URL is opened, and the exception
        // reaches the caller through the wait.
        fixtures::wait(b.player->playAll({track(u"null"_s)}));
    } catch (const MalformedAnswer &) {
        malformed = true;
    }
    QVERIFY(malformed);
    QVERIFY(b.opened->isEmpty());
    // No engine was created either, so the refusal comes before the opener has produced one.
    QVERIFY(!b.player->engine());
}

ORVELO_TEST_MAIN(TestMusicPlayer)
#include "test_music_player.moc"
