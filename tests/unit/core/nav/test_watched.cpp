// The watched-state overlay against the fake server: what a card shows
// after marking, which cards offer marking and hiding, when the counter
// moves, and that failures change nothing.
#include "test_program.h"
#include "core/net/api.h"
#include "core/session/prefs.h"
#include "core/session/secure_store.h"
#include "core/session/session.h"
#include "core/nav/watched.h"
#include "fake_server.h"
#include "task_wait.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using fixtures::FakeServer;
using fixtures::Reply;

namespace {

// The defaults give a card that is neither started nor watched. Progress and the watched flag
// stand for what the server sent, so a test can tell them from an override kept in Watched.
MediaCard card(const QString &id, const QString &type, double progress = 0, bool watched = false)
{
    MediaCard c = MediaCard::make(id, type, QStringLiteral("Title"));
    c.progress = progress;
    c.watched = watched;
    return c;
}

} // namespace

// The tests share one Watched instance for the whole process. Its change counter is not set back
// by clear(), so each test that checks it takes the value beforehand and compares with that.
class TestWatched : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void markingHidesProgressBothWays();
    void setPostsThroughTheGivenApi();
    void failedSetChangesNothing();
    void hideFromContinue();
    void failedHideChangesNothing();
    void idsThatCannotStandInAPath_data();
    void idsThatCannotStandInAPath();
    void canMarkAndHide_data();
    void canMarkAndHide();
    void forgetAndClearAreSilent();
    void stageChangeClearsOverrides();
    void answerAfterAStageChangeIsDropped();

private:
    // Borrowed from m_serverOwner and set again with it in init(). It must not be deleted or used
    // past its owner.
    FakeServer *m_server = nullptr;
    std::shared_ptr<Api> m_api;
    std::unique_ptr<FakeServer> m_serverOwner;
};

// Qt Test runs this before each test function and each data row, so every case starts with no
// overrides and with a new server that has no requests recorded.
void TestWatched::init()
{
    Watched::instance().clear();
    m_serverOwner = std::make_unique<FakeServer>();
    m_server = m_serverOwner.get();
    QVERIFY(m_server->listen());
    // The star stands for any item id. Tests that need a refusal or a slow answer add their own
    // route afterwards and rely on it winning over this one.
    m_server->route("POST", "/api/items/*/watched", Reply::empty());
    m_server->route("POST", "/api/items/*/hide-continue", Reply::empty());
    m_server->route("POST", "/api/federation/*/api/items/*/watched", Reply::empty());
    m_api = Api::create(m_server->baseUrl().toString(), QStringLiteral("tok"));
}

void TestWatched::markingHidesProgressBothWays()
{
    Watched &w = Watched::instance();
    const MediaCard film = card("f1", "Movie", 0.4);
    const MediaCard sameFilmElsewhere = card("f1", "Movie", 0.7, true);
    QCOMPARE(w.watched(film), false);
    QCOMPARE(w.progress(film), 0.4);

    QSignalSpy changed(&w, &Watched::changed);
    const int before = w.changes();
    // wait() runs the request to its end, so the counter and the signal can be checked right after
    // it. One successful set moves each by exactly one.
    fixtures::wait(w.set(m_api, "f1", true));
    QCOMPARE(w.changes(), before + 1);
    QCOMPARE(changed.size(), 1);
    QVERIFY(w.watched(film));
    QCOMPARE(w.progress(film), 0.0);
    // Every card of the same id follows.
    QVERIFY(w.watched(sameFilmElsewhere));
    QCOMPARE(w.progress(sameFilmElsewhere), 0.0);

    fixtures::wait(w.set(m_api, "f1", false));
    QCOMPARE(w.changes(), before + 2);
    QVERIFY(!w.watched(film));
    QVERIFY(!w.watched(sameFilmElsewhere));
    // Marking as unwatched does not bring the 0.4 back, since an override of false hides progress
    // just as true does.
    QCOMPARE(w.progress(film), 0.0);

    // Other items keep the server's state.
    const MediaCard other = card("f2", "Movie", 0.3, true);
    QVERIFY(w.watched(other));
    QCOMPARE(w.progress(other), 0.3);
}

void TestWatched::setPostsThroughTheGivenApi()
{
    fixtures::wait(Watched::instance().set(m_api, "a b/c", true));
    const auto request = m_server->last();
    QCOMPARE(request.method, QStringLiteral("POST"));
    // The id is encoded as a single path segment: the space becomes %20 and the slash %2F. A bare
    // slash would split the id in two and miss the route.
    QCOMPARE(request.path, QStringLiteral("/api/items/a%20b%2Fc/watched"));
    QCOMPARE(request.json(), QJsonValue(QJsonObject{{"watched", true}}));
    QCOMPARE(request.header("authorization"), QByteArray("Bearer tok"));

    // A linked server's Api sends it under the federation prefix; the
    // override is shared by id.
    const auto linked = Api::linked(m_api, "ls1");
    fixtures::wait(Watched::instance().set(linked, "x1", false));
    QCOMPARE(m_server->last().path, QStringLiteral("/api/federation/ls1/api/items/x1/watched"));
    QCOMPARE(m_server->last().json(), QJsonValue(QJsonObject{{"watched", false}}));
    // An override of false is not the same as having none, so the optional itself is compared and
    // not just its truth.
    QCOMPARE(Watched::instance().overrideOf("x1"), std::optional<bool>(false));
}

void TestWatched::answerAfterAStageChangeIsDropped()
{
    // The delay keeps the request unanswered while clear() runs below; with an immediate reply the
    // order would not be certain.
    m_server->route("POST", "/api/items/*/watched", fixtures::Reply::empty().delay(100));
    auto running = Watched::instance().set(m_api, "late", true);
    Watched::instance().clear(); // another profile was chosen meanwhile
    // This keeps the event loop running until the answer has been handled. Without it the next
    // check would pass simply because nothing had arrived yet.
    QTRY_VERIFY(running.isReady());
    QCOMPARE(Watched::instance().overrideOf("late"), std::nullopt);
}

void TestWatched::failedSetChangesNothing()
{
    m_server->route("POST", "/api/items/bad/watched", Reply::json(QJsonObject{{"error", "not_allowed"}}, 403));
    Watched &w = Watched::instance();
    QSignalSpy changed(&w, &Watched::changed);
    const int before = w.changes();
    try {
        fixtures::wait(w.set(m_api, "bad", true));
        // Reached only if the wait did not throw. The try block is used here because the error
        // code is checked too, not just the type.
        QFAIL("the refusal must reach the caller");
    } catch (const ApiException &e) {
        QCOMPARE(e.error(), QStringLiteral("not_allowed"));
    }
    QCOMPARE(w.changes(), before);
    QCOMPARE(changed.size(), 0);
    QVERIFY(!w.overrideOf("bad"));
    // An override would make this 0.0, so 0.5 shows that the card's own progress still counts.
    QCOMPARE(w.progress(card("bad", "Movie", 0.5)), 0.5);
}

// Hiding moves the counter as marking does but stores nothing per id, so the card's own values
// stay in force.
void TestWatched::hideFromContinue()
{
    Watched &w = Watched::instance();
    const int before = w.changes();
    fixtures::wait(w.hideFromContinue(m_api, "e1"));
    const auto request = m_server->last();
    QCOMPARE(request.path, QStringLiteral("/api/items/e1/hide-continue"));
    QCOMPARE(request.body, QByteArray("{}"));
    QCOMPARE(w.changes(), before + 1);
    // No override: the card still shows the server's state.
    QVERIFY(!w.overrideOf("e1"));
    QCOMPARE(w.progress(card("e1", "Episode", 0.2)), 0.2);
}

void TestWatched::failedHideChangesNothing()
{
    m_server->route("POST", "/api/items/e1/hide-continue", Reply::empty(500));
    Watched &w = Watched::instance();
    const int before = w.changes();
    QVERIFY_THROWS_EXCEPTION(ApiException, fixtures::wait(w.hideFromContinue(m_api, "e1")));
    QCOMPARE(w.changes(), before);
}

void TestWatched::idsThatCannotStandInAPath_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("empty") << "";
    // This is the four-letter text, not a null string.
    QTest::newRow("null") << "null";
    QTest::newRow("dot dot") << "..";
}

void TestWatched::idsThatCannotStandInAPath()
{
    QFETCH(QString, id);
    Watched &w = Watched::instance();
    const int before = w.changes();
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(w.set(m_api, id, true)));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(w.hideFromContinue(m_api, id)));
    // The ids are refused before anything is sent. Zero can be expected because init() made a new
    // server for this row.
    QCOMPARE(m_server->requests().size(), 0);
    QCOMPARE(w.changes(), before);
    QVERIFY(!w.overrideOf(id));
}

// Marking depends on the type alone, whatever its letter case. Hiding also needs progress above
// zero, and seasons and shows are never hidden even at 0.5. An extra shows that the two are
// independent: it can be hidden but not marked.
void TestWatched::canMarkAndHide_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("progress");
    QTest::addColumn<bool>("canMark");
    QTest::addColumn<bool>("canHide");

    QTest::newRow("film in progress") << "Movie" << 0.4 << true << true;
    QTest::newRow("season") << "Season" << 0.5 << true << false;
    QTest::newRow("show") << "Show" << 0.5 << true << false;
    QTest::newRow("show in lower case") << "show" << 0.5 << true << false;
    QTest::newRow("episode not started") << "Episode" << 0.0 << true << false;
    QTest::newRow("episode started") << "Episode" << 0.2 << true << true;
    QTest::newRow("music video") << "MusicVideo" << 0.0 << true << false;
    QTest::newRow("video in capitals") << "VIDEO" << 0.1 << true << true;
    QTest::newRow("extra") << "Extra" << 0.1 << false << true;
    QTest::newRow("collection") << "Collection" << 0.0 << false << false;
    QTest::newRow("album") << "Album" << 0.0 << false << false;
}

void TestWatched::canMarkAndHide()
{
    QFETCH(QString, type);
    QFETCH(double, progress);
    QFETCH(bool, canMark);
    QFETCH(bool, canHide);
    const MediaCard c = card("c1", type, progress);
    QCOMPARE(Watched::instance().canMark(c), canMark);
    QCOMPARE(Watched::instance().canHide(c), canHide);
}

void TestWatched::forgetAndClearAreSilent()
{
    Watched &w = Watched::instance();
    fixtures::wait(w.set(m_api, "a", true));
    fixtures::wait(w.set(m_api, "b", true));
    // Taken after the two sets, so that only what forget() and clear() do could move it.
    const int before = w.changes();
    QSignalSpy changed(&w, &Watched::changed);
    const int requests = int(m_server->requests().size());

    // An episode in progress that was marked cannot be hidden; once
    // forgotten its progress is back.
    const MediaCard episode = card("a", "Episode", 0.3);
    // canHide() goes by the progress after overrides: the mark turns 0.3 into 0.0, which counts as
    // not started.
    QVERIFY(!w.canHide(episode));
    w.forget("a");
    QVERIFY(!w.overrideOf("a"));
    QVERIFY(w.overrideOf("b"));
    QVERIFY(w.canHide(episode));
    QCOMPARE(w.progress(episode), 0.3);

    w.clear();
    QVERIFY(!w.overrideOf("b"));
    QCOMPARE(w.changes(), before);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(int(m_server->requests().size()), requests);
}

void TestWatched::stageChangeClearsOverrides()
{
    QTemporaryDir dir;
    Prefs prefs(dir.filePath("prefs.ini"));
    MemorySecureStore secure;
    // The session holds pointers to prefs and secure, so it is declared after them and destroyed
    // first.
    Session session(DeviceProfile{"test", "Linux", "0"}, &prefs, &secure);
    fixtures::wait(Watched::instance().set(m_api, "s1", true));
    QVERIFY(Watched::instance().watched(card("s1", "Movie")));
    // Nothing here calls clear(); the stage change alone must reach the shared Watched. The card
    // is built unwatched, so the true seen before could only come from the override.
    session.go(Stage::Login);
    QVERIFY2(!Watched::instance().watched(card("s1", "Movie")), "after sign-out the server's state shows again");
}

ORVELO_TEST_MAIN(TestWatched)
#include "test_watched.moc"
