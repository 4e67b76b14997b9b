// The music player's queue: what playAll makes current and which stream it
// opens, through the session's Api.
#include "core/net/api.h"
#include "core/session/music_player.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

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

QCoro::Task<void> done()
{
    co_return;
}

} // namespace

class TestMusicPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playAllStartsInsideTheList_data();
    void playAllStartsInsideTheList();
    void anEmptyListChangesNothing();
};

void TestMusicPlayer::playAllStartsInsideTheList_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("index");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("third") << 2 << 2;
    QTest::newRow("past the end") << 7 << 2;
    QTest::newRow("before the start") << -2 << 0;
}

void TestMusicPlayer::playAllStartsInsideTheList()
{
    QFETCH(int, start);
    QFETCH(int, index);
    fixtures::SignedInSession f({.start = fixtures::SessionStart::Attached});
    MusicPlayer *player = f.session().music();
    QList<MusicPlayer::Stream> opened;
    player->setOpener([&opened](MusicPlayer::Stream stream) {
        opened.append(stream);
        return done();
    });
    QSignalSpy changed(player, &MusicPlayer::changed);
    fixtures::wait(player->playAll(tracks(3), start));
    QCOMPARE(player->index(), index);
    QVERIFY(player->active());
    QCOMPARE(player->position(), 0.0);
    QVERIFY(changed.count() >= 1);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().url, f.server().url(u"/api/music/tracks/t%1/stream?original=true"_s.arg(index + 1)).toString());
    QCOMPARE(opened.first().start, 0ms);
    QCOMPARE(opened.first().headers, f.api()->authHeaders());
}

void TestMusicPlayer::anEmptyListChangesNothing()
{
    fixtures::SignedInSession f({.start = fixtures::SessionStart::Attached});
    MusicPlayer *player = f.session().music();
    fixtures::wait(player->playAll(tracks(2), 1));
    QSignalSpy changed(player, &MusicPlayer::changed);
    fixtures::wait(player->playAll({}, 0));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(player->queue().size(), 2);
    QCOMPARE(player->index(), 1);

    fixtures::wait(player->stop());
    QVERIFY(!player->active());
    QCOMPARE(player->index(), -1);
}

QTEST_MAIN(TestMusicPlayer)
#include "test_music_player.moc"
