// The music pages against the fake server and the app-wide music player:
// the library page's paging and choices, the album and artist pages, the
// player's views (mini player, now playing, track rows) and their keys.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/navigator.h"
#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "core/session/music_queue_model.h"
#include "core/session/session.h"
#include "core/style/theme_text.h"
#include "kit/focus/focus_navigator.h"
#include "kit/focus/hold_tap.h"
#include "l10n/l_texts.h"
#include "listen/music/music_album_screen.h"
#include "listen/music/music_artist_screen.h"
#include "listen/nowplaying/music_controls.h"
#include "listen/music/music_library_screen.h"
#include "page_test_bed.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::Reply;
using fixtures::until;

namespace {

// Ends with a slash, so that listRequests() can cut it off and leave a short form such as
// albums?sort=added&skip=0&take=60.
const QString libraryPath = u"/api/music/lib1/"_s;

// The number goes into both id and title, so a test can tell from an entry which position of which
// answer it came from.
QJsonObject albumJson(int n)
{
    return {{"id", u"al%1"_s.arg(n)}, {"title", u"Album %1"_s.arg(n)}, {"artist", "Someone"}};
}

// Pages of `total` albums (or artists) as the client asks for them.
Reply pageOf(const fixtures::RecordedRequest &request, int total, const char *prefix = "Album")
{
    // Answers the slice that was asked for: with a total of 100, skip=60 and take=60 give the
    // entries 60 to 99. A missing parameter reads as 0, so a request without take gets no items
    // but still the total.
    const int skip = request.query.queryItemValue(u"skip"_s).toInt();
    const int take = request.query.queryItemValue(u"take"_s).toInt();
    QJsonArray items;
    for (int i = skip; i < std::min(total, skip + take); ++i) {
        QJsonObject entry = albumJson(i);
        // The entry now has a name next to its title, so the same JSON can be read as an album or
        // as an artist; only the prefix tells the lists apart.
        entry.insert(u"name"_s, u"%1 %2"_s.arg(QLatin1String(prefix)).arg(i));
        items.append(entry);
    }
    return Reply::json(QJsonObject{{"items", items}, {"total", total}});
}

// The recently added album has the number 900, beyond the largest list these tests serve (400), so
// it cannot be mistaken for an entry of the grid. The ampersand in the default genres lets the
// paging test see the genre encoded in a query.
QJsonObject overview(bool recent, QStringList genres = {u"Jazz"_s, u"Rock & Roll"_s})
{
    return {{"genres", QJsonArray::fromStringList(genres)},
            {"recentlyAdded", recent ? QJsonArray{albumJson(900)} : QJsonArray{}}};
}

// Makes the client's record directly, for tests that hand tracks to the player without a server
// answer. The duration is in seconds, while the engine reports and seeks in milliseconds.
Track track(const QString &id, double duration = 200)
{
    Track t;
    t.id = id;
    t.title = u"Song "_s + id;
    t.artist = u"Someone"_s;
    t.duration = duration;
    return t;
}

QJsonObject trackJson(const QString &id, std::optional<int> number = std::nullopt)
{
    QJsonObject t{{"id", id}, {"title", u"Song "_s + id}, {"album", "Tones"}, {"duration", 100}};
    // Without a number the key is left out altogether, which is the case where a row must fall
    // back on its position.
    if (number)
        t.insert(u"number"_s, *number);
    return t;
}

// A listen player whose item and yield the test sets.
class SetListen : public ListenPlayer
{
public:
    using ListenPlayer::ListenPlayer;
    void set(bool hasItem, bool yielded)
    {
        // Both fields are set before the signal, so a listener that reads them in its handler sees
        // the new pair and never a mixture. The signal is sent even when nothing changed.
        m_item = hasItem ? std::optional(ListenItem{}) : std::nullopt;
        m_yielded = yielded;
        Q_EMIT changed();
    }
};

// An engine that opens everything and writes down its seeks.
class SeekingEngine : public AudioEngine
{
public:
    // The player gets its engines from the opener, so a test holds no engine of its own. The list
    // of seeks is shared instead, and outlives each engine that writes to it.
    explicit SeekingEngine(std::shared_ptr<QList<qint64>> seeks) : m_seeks(std::move(seeks)) {}
    // Each operation of this engine finishes at once and emits nothing. Playing, position and
    // buffering therefore change only when a test emits the engine's signal itself.
    QCoro::Task<bool> open(AudioStream) override { co_return true; }
    QCoro::Task<void> play() override { co_return; }
    QCoro::Task<void> pause() override { co_return; }
    QCoro::Task<void> seek(std::chrono::milliseconds position) override
    {
        m_seeks->append(position.count());
        co_return;
    }
    QCoro::Task<void> setSpeed(QString) override { co_return; }

private:
    std::shared_ptr<QList<qint64>> m_seeks;
};

} // namespace

class TestMusicPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // The library page.
    void libraryPaging_data();
    void libraryPaging();
    void aTallWindowAsksForTheSecondPage();
    void artistsHideTheDropDowns();
    void fastUpAndDownStayInTheGrid();
    void rowSteps_data();
    void rowSteps();
    void theKeysReachEveryRow();

    // The album and artist pages.
    void albumNumbers();
    void songCount_data();
    void songCount();
    void anAlbumWithoutArtist();
    void popularShowsTenAndPlaysAll();
    void titlesUseTheLargeDisplayStyle_data();
    void titlesUseTheLargeDisplayStyle();
    void tileRingsKeepClearOfTheText_data();
    void tileRingsKeepClearOfTheText();
    void artistShuffle_data();
    void artistShuffle();

    // The player's views.
    void miniPlayerBar_data();
    void miniPlayerBar();
    void aTrackWithoutDurationShowsNoProgress();
    void aTrackQueuedTwiceIsMarkedTwice();
    void repeatCyclesAndTheButtonFollows();
    void stoppingEmptiesTheOpenPage();
    void theSliderSeeksOnTheUsersMovesOnly();
    void heldOkOpensATracksMenu();
    void aQueueChangeKeepsTheFocusedRow_data();
    void aQueueChangeKeepsTheFocusedRow();
    void theMusicBarsButtonsAreInReach();
    void aStallShowsLoadingInsteadOfPause();

private:
    fixtures::FakeServer &server() { return m_bed->server(); }
    // One player of one session serves all cases, so its queue and repeat mode carry over; init()
    // has to put them back.
    MusicPlayer *music() { return Session::instance()->music(); }
    QStringList listRequests() const;
    // The library page in a window of `size`, over 400 albums.
    std::unique_ptr<QQuickItem> showLibraryOf400(std::unique_ptr<QQuickWindow> &window, QSize size);

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    SetListen *m_listen = nullptr;
    std::shared_ptr<QList<qint64>> m_seeks = std::make_shared<QList<qint64>>();
};

// The bed comes first, since the listen player and the opener are set on its session. Both stay in
// place for all cases; only their state is reset, in init().
void TestMusicPages::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    m_listen = new SetListen;
    Session::instance()->setListen(m_listen);
    // The lambda captures a copy of the shared pointer instead of `this`, so the list lives as
    // long as the opener or an engine made by it.
    const auto seeks = m_seeks;
    music()->setOpener([seeks] { return std::make_unique<SeekingEngine>(seeks); });
}

// Runs before each row and undoes what an earlier case left in the shared session and server: the
// language (songCount() sets Dutch), the routes, the recorded requests and seeks, the listen item
// and the queue.
void TestMusicPages::init()
{
    LTexts::instance().setLocale(u"en"_s);
    server().clearRoutes();
    server().clearRequests();
    m_seeks->clear();
    m_listen->set(false, false);
    fixtures::wait(music()->stop());
    // The test moves the mode only by stepping through the cycle, so it steps until Off comes
    // round. The cycle has three modes, so at most two steps are needed.
    while (music()->repeat() != MusicPlayer::RepeatMode::Off)
        music()->cycleRepeat();
}

void TestMusicPages::cleanup()
{
    fixtures::PageTestBed::popAll();
}

// Reduces the recorded requests to the list reads, in the order they came; overview and shuffle
// requests are left out. Each becomes its last path segment with the raw query, so tests compare
// the encoding too. The cut assumes the library lib1.
QStringList TestMusicPages::listRequests() const
{
    QStringList paths;
    for (const auto &request : m_bed->server().requests()) {
        if (request.path.endsWith(u"/albums"_s) || request.path.endsWith(u"/artists"_s))
            paths << request.path.mid(libraryPath.size()) + u'?' + request.rawQuery;
    }
    return paths;
}

std::unique_ptr<QQuickItem> TestMusicPages::showLibraryOf400(std::unique_ptr<QQuickWindow> &window, QSize size)
{
    // The routes must stand before the page is shown, because the page starts its reads by itself.
    // The overview has nothing recent, so no album row stands above the grid. Callers declare the
    // window before the page, so the page is destroyed first.
    server().route("GET", libraryPath + u"overview"_s, Reply::json(overview(false)));
    server().route("GET", libraryPath + u"albums"_s,
                   [](const fixtures::RecordedRequest &request) { return pageOf(request, 400); });
    Library library;
    library.id = u"lib1"_s;
    return m_bed->showInWindow(QUrl(u"qrc:/Orvelo/MusicLibraryScreen.qml"_s),
                               {{u"library"_s, QVariant::fromValue(library)}}, window, size);
}

// --- the library page ----------------------------------------------------

namespace {

// Each value chooses both how the fake server behaves and which steps libraryPaging() takes. A new
// value needs a case in the switch and a row in the table.
enum class Scenario { AllLoaded, EmptyWithoutRecent, EmptyWithRecent, SortWhileDelayed, FailedPageAgain,
                      ArtistsAndBack, ShuffleGenreFromArtists };

} // namespace

// `asked` is the complete list of list requests in order, so one request too many fails a row just
// as a missing one does. `total` is what the server claims to have, `shown` the number of entries
// loaded at the end, and `empty` the page's own verdict.
void TestMusicPages::libraryPaging_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<int>("total");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("empty");

    // The total is exactly one page of 60. The full page must not be taken as a sign that another
    // one follows.
    QTest::newRow("everything loaded asks no more")
        << Scenario::AllLoaded << 60 << QStringList{u"albums?sort=added&skip=0&take=60"_s} << 60 << false;
    QTest::newRow("no music and nothing recent")
        << Scenario::EmptyWithoutRecent << 0 << QStringList{u"albums?sort=added&skip=0&take=60"_s} << 0 << true;
    // Differs from the row above only in the overview: with no albums in the list but one recently
    // added, the page does not count as empty.
    QTest::newRow("no albums but recently added ones")
        << Scenario::EmptyWithRecent << 0 << QStringList{u"albums?sort=added&skip=0&take=60"_s} << 0 << false;
    // 60 of the 100 albums are shown: the new sort loads its first page, and the page of the old
    // sort adds nothing to it.
    QTest::newRow("a sort change drops the late page")
        << Scenario::SortWhileDelayed << 100
        << QStringList{u"albums?sort=added&skip=0&take=60"_s, u"albums?sort=title&skip=0&take=60"_s} << 60 << false;
    // The second and third request are the same. The failed page moves nothing forward, so the
    // offset is still 60 when it is asked for again.
    QTest::newRow("a failed page is asked again")
        << Scenario::FailedPageAgain << 100
        << QStringList{u"albums?sort=added&skip=0&take=60"_s, u"albums?sort=added&skip=60&take=60"_s,
                       u"albums?sort=added&skip=60&take=60"_s}
        << 100 << false;
    // The artists request carries neither sort nor genre, yet both are back in the last request:
    // switching the view leaves the choices alone. Each change starts again at skip=0.
    QTest::newRow("artists and back keep sort and genre")
        << Scenario::ArtistsAndBack << 10
        << QStringList{u"albums?sort=added&skip=0&take=60"_s, u"albums?sort=year&skip=0&take=60"_s,
                       u"albums?sort=year&genre=Rock+%26+Roll&skip=0&take=60"_s, u"artists?skip=0&take=60"_s,
                       u"albums?sort=year&genre=Rock+%26+Roll&skip=0&take=60"_s}
        << 10 << false;
    // The genre is chosen among the albums and the shuffle pressed among the artists. The shuffle
    // request is not in this list, since listRequests() leaves it out; the test checks it
    // separately.
    QTest::newRow("shuffle sends the genre from the artists")
        << Scenario::ShuffleGenreFromArtists << 10
        << QStringList{u"albums?sort=added&skip=0&take=60"_s, u"albums?sort=added&genre=Jazz&skip=0&take=60"_s,
                       u"artists?skip=0&take=60"_s}
        << 10 << false;
}

void TestMusicPages::libraryPaging()
{
    QFETCH(Scenario, scenario);
    QFETCH(int, total);
    QFETCH(QStringList, asked);
    QFETCH(int, shown);
    QFETCH(bool, empty);

    const bool recent = scenario != Scenario::EmptyWithoutRecent;
    server().route("GET", libraryPath + u"overview"_s, Reply::json(overview(recent)));
    // Counts the album requests, so that the route can treat a particular one differently; the
    // waits below also use it to see that a request has arrived.
    int albumCalls = 0;
    server().route("GET", libraryPath + u"albums"_s, [&](const fixtures::RecordedRequest &request) {
        ++albumCalls;
        // The first answer is made but held back until releaseHeld(), so that it can arrive after
        // the answer to the second sort.
        if (scenario == Scenario::SortWhileDelayed && albumCalls == 1)
            return pageOf(request, total).hold();
        // Only the second request fails. The first page loads, the next one gets a 503, and asking
        // again succeeds as the third request.
        if (scenario == Scenario::FailedPageAgain && albumCalls == 2)
            return Reply::error(u"busy"_s, 503);
        return pageOf(request, total);
    });
    server().route("GET", libraryPath + u"artists"_s,
                   [&](const fixtures::RecordedRequest &request) { return pageOf(request, total, "Artist"); });
    server().route("GET", libraryPath + u"shuffle"_s, Reply::json(QJsonArray{trackJson(u"s1"_s)}));

    Library library;
    library.id = u"lib1"_s;
    library.name = u"Tunes"_s;
    MusicLibraryScreenState state;
    state.setLibrary(QVariant::fromValue(library));
    state.scrolled(0, 0); // nothing before the first frame
    QVERIFY(server().requests().isEmpty());
    state.start();
    // Not being busy says only that nothing is under way. Where a step needs the data, the wait
    // adds a sign that it came, such as total() or hasGenres().
    const auto settled = [&] { return !state.busy(); };

    switch (scenario) {
    case Scenario::AllLoaded:
    case Scenario::EmptyWithoutRecent:
    case Scenario::EmptyWithRecent:
        // The negation binds tighter than the comparison: the wait holds once "there are recently
        // added albums" equals what the overview was told to contain.
        QVERIFY(until([&] { return settled() && state.total() && !state.recentlyAdded().isEmpty() == recent; }));
        // Scrolling far down and asking for more are both ways to the next page. With all entries
        // loaded neither may send anything, which the comparison of the requests at the end shows.
        state.scrolled(5000, 5000);
        state.more();
        break;
    case Scenario::SortWhileDelayed:
        // The request with the old sort must have reached the server before the sort changes;
        // otherwise there would be no late answer to drop. The genres show that the overview,
        // which is not held, has been read.
        QVERIFY(until([&] { return albumCalls == 1 && state.hasGenres(); }));
        state.chooseSort(1);
        QVERIFY(until([&] { return settled() && state.total(); }));
        // The late answer of the first sort comes and is dropped.
        server().releaseHeld();
        // The late answer must have been dealt with before anything is checked, or the checks
        // would pass merely by being early. Had it been appended, the count at the end would be
        // 120 instead of 60.
        QVERIFY(m_answers.waitIdle());
        QCOMPARE(state.entries()->entries().first().value<Album>().id, u"al0"_s);
        QVERIFY(state.hasGenres()); // the overview stays
        break;
    case Scenario::FailedPageAgain:
        QVERIFY(until([&] { return settled() && state.total(); }));
        state.scrolled(1500, 2000);
        QVERIFY(until([&] { return settled() && !state.error().isEmpty(); }));
        // The failure keeps the first page: the entries already shown are not thrown away.
        QCOMPARE(state.entries()->rowCount(), 60);
        // The very same scroll position asks again, so a failure must neither count as the end of
        // the list nor block later requests.
        state.scrolled(1500, 2000);
        QVERIFY(until([&] { return settled() && state.entries()->rowCount() == 100; }));
        QCOMPARE(state.error(), u"busy"_s); // the latest failure stays
        break;
    case Scenario::ArtistsAndBack:
        QVERIFY(until([&] { return settled() && state.hasGenres(); }));
        state.chooseSort(3);
        QVERIFY(until(settled));
        // Choice 2 is "Rock & Roll", the second genre of the overview, and choice 1 is "Jazz": the
        // genres of the answer begin at choice 1.
        state.chooseGenre(2);
        QVERIFY(until(settled));
        state.setView(MusicLibraryScreenState::View::Artists);
        QVERIFY(until([&] { return settled() && state.total(); }));
        // The same model serves both views, and the type inside its variants follows the view:
        // Artist here, Album in the other scenarios.
        QCOMPARE(state.entries()->entries().first().value<Artist>().name, u"Artist 0"_s);
        state.setView(MusicLibraryScreenState::View::Albums);
        QVERIFY(until([&] { return settled() && state.total(); }));
        QCOMPARE(state.sort(), u"year"_s);
        QCOMPARE(state.genre(), u"Rock & Roll"_s);
        break;
    case Scenario::ShuffleGenreFromArtists:
        QVERIFY(until([&] { return settled() && state.hasGenres(); }));
        state.chooseGenre(1);
        QVERIFY(until(settled));
        state.setView(MusicLibraryScreenState::View::Artists);
        QVERIFY(until([&] { return settled() && state.total(); }));
        state.shuffle();
        QVERIFY(until([&] { return music()->active(); }));
        QCOMPARE(server().requests().last().path, libraryPath + u"shuffle"_s);
        // The query has the genre chosen among the albums, though the list of artists itself is
        // never filtered by it.
        QCOMPARE(server().requests().last().rawQuery, u"genre=Jazz&take=100"_s);
        QCOMPARE(music()->current()->id, u"s1"_s);
        break;
    }
    // These three checks hold for all scenarios. The requests are compared only now, so the whole
    // course of the scenario is covered, including requests that should not have been sent.
    QCOMPARE(listRequests(), asked);
    QCOMPARE(state.entries()->rowCount(), shown);
    QCOMPARE(state.empty(), empty);
}

void TestMusicPages::aTallWindowAsksForTheSecondPage()
{
    std::unique_ptr<QQuickWindow> window;
    // 2400 pixels of height make the window itself need more than one page, without any scrolling
    // or key press.
    auto page = showLibraryOf400(window, {1600, 2400});
    QVERIFY(page);
    auto *state = page->findChild<MusicLibraryScreenState *>();
    // The first page fits into the window, and so do the first two: the
    // pages come until the view reaches past its end and the loading
    // distance.
    // Three pages, each answered and laid out: a sanitized build under load
    // takes longer than the usual wait.
    QVERIFY(until([&] { return state->entries()->rowCount() == 180 && !state->busy(); }));
    // Time for a fourth request to appear, if the page wrongly went on loading. Checking the count
    // at once could miss it.
    QTest::qWait(100);
    QCOMPARE(listRequests().size(), 3);
    // Tiles are made only near the view.
    QVERIFY(fixtures::findItem(page.get(), u"musicCell-0"_s));
    // The entry 179 is loaded, being the last of the three pages, but it lies too far below the
    // view for a tile to exist.
    QVERIFY(!fixtures::findItem(page.get(), u"musicCell-179"_s));
}

void TestMusicPages::artistsHideTheDropDowns()
{
    server().route("GET", libraryPath + u"overview"_s, Reply::json(overview(false)));
    for (const QString &list : {u"albums"_s, u"artists"_s}) {
        // Both lists hold three entries, so musicCell-2 is the last cell in either view and serves
        // as the sign that the list is there.
        server().route("GET", libraryPath + list,
                       [](const fixtures::RecordedRequest &request) { return pageOf(request, 3); });
    }
    Library library;
    library.id = u"lib1"_s;
    std::unique_ptr<QQuickWindow> window;
    auto page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/MusicLibraryScreen.qml"_s),
                                    {{u"library"_s, QVariant::fromValue(library)}}, window);
    QVERIFY(page);
    auto *state = page->findChild<MusicLibraryScreenState *>();
    // A drop-down may be absent or merely invisible; both count as not shown, so the test does not
    // depend on how the page hides it.
    const auto shown = [&](const QString &name) {
        QQuickItem *item = fixtures::findItem(page.get(), name);
        return item && item->isVisible();
    };
    QVERIFY(until([&] { return state->hasGenres() && shown(u"musicCell-2"_s); }));
    QVERIFY(shown(u"musicSort"_s));
    QVERIFY(shown(u"musicGenre"_s));
    state->setView(MusicLibraryScreenState::View::Artists);
    QVERIFY(until([&] { return shown(u"musicCell-2"_s); }));
    QVERIFY(!shown(u"musicSort"_s));
    QVERIFY(!shown(u"musicGenre"_s));
}

namespace {

// The index of the grid cell that holds the focus; -1 for none.
int focusedCell(QQuickWindow *window)
{
    // The focus sits on an item inside the cell, so the search climbs from the focused item
    // through its parents until a name fits. From "musicCell-12" it returns 12.
    const QString prefix = u"musicCell-"_s;
    for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName().startsWith(prefix))
            return item->objectName().mid(prefix.size()).toInt();
    }
    return -1;
}

} // namespace

void TestMusicPages::fastUpAndDownStayInTheGrid()
{
    std::unique_ptr<QQuickWindow> window;
    auto page = showLibraryOf400(window, {1280, 720});
    QVERIFY(page);
    // The arrow keys are handled by the navigator, which has to be installed on the window that
    // receives the key presses.
    FocusNavigator::instance().install(window.get());
    QQuickItem *first = nullptr;
    QVERIFY(until([&] { return (first = fixtures::findItem(page.get(), u"musicCell-0"_s)); }));
    const int columns = page->property("columns").toInt();
    QVERIFY(columns > 1);
    QQuickItem *tile = first;
    // The cell itself need not take the focus; the tile inside it does. The walk follows the first
    // child at each level and ends with null when there is none, which the check below reports.
    while (tile && !tile->activeFocusOnTab())
        tile = tile->childItems().value(0);
    QVERIFY(tile);
    tile->forceActiveFocus();
    QCOMPARE(focusedCell(window.get()), 0);
    // Down row by row, pressing again while the next page comes.
    const int rows = 30;
    // Row 30 begins at cell 30 times the number of columns. With two or more columns that is at
    // least 60, past the first page, so going down has to load further entries.
    for (int row = 1; row <= rows; ++row) {
        QVERIFY(until([&] {
            const int at = focusedCell(window.get());
            // A key is pressed only while the focus is still on the row before. A press without
            // effect is repeated on the next try, and a press that worked is not followed by a
            // second one that would overshoot.
            if (at == (row - 1) * columns)
                QTest::keyClick(window.get(), Qt::Key_Down);
            return at == row * columns;
        }));
    }
    // Key presses quicker than the view scrolls: every one moves a whole
    // row, whether that row was made yet or not, and Up leaves the grid
    // only from its first row.
    for (const int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Up}) {
        // A row step is a whole number of columns, so the focus stays in its column: the three
        // passes lead from row 30 to row 0, back to row 30 and again to row 0.
        const int step = key == Qt::Key_Up ? -columns : columns;
        for (int row = 0; row < rows; ++row) {
            const int was = focusedCell(window.get());
            QTest::keyClick(window.get(), Qt::Key(key));
            // Compared right after the key, without waiting, so the focus must have moved before
            // the view has scrolled to the new row.
            QCOMPARE(focusedCell(window.get()), was + step);
        }
    }
    QTest::keyClick(window.get(), Qt::Key_Up);
    QCOMPARE(focusedCell(window.get()), -1);
    QVERIFY(page->hasActiveFocus()); // on the header's controls
}

// From its first frame the page holds the focus, on Shuffle; the arrows
// reach both album rows and the grid, and the grid's rows are the rows the
// view draws (a width whose columns do not divide it evenly included).
void TestMusicPages::theKeysReachEveryRow()
{
    QJsonObject answer = overview(true);
    // The usual overview has only recently added albums. These two make the second row appear, and
    // their numbers differ from those of the grid and of the other row.
    answer.insert(u"recentlyPlayed"_s, QJsonArray{albumJson(800), albumJson(801)});
    server().route("GET", libraryPath + u"overview"_s, Reply::json(answer));
    server().route("GET", libraryPath + u"albums"_s,
                   [](const fixtures::RecordedRequest &request) { return pageOf(request, 400); });
    Library library;
    library.id = u"lib1"_s;
    std::unique_ptr<QQuickWindow> window;
    // 1048 wide: seven columns of 1012 / 7 pixels.
    auto page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/MusicLibraryScreen.qml"_s),
                                    {{u"library"_s, QVariant::fromValue(library)}}, window, {1048, 720});
    QVERIFY(page);
    FocusNavigator::instance().install(window.get());
    // Gives the name of the nearest known part of the page around the focused item, or an empty
    // string when the focus is elsewhere. A tile inside a row thus counts as the row, and a tile
    // of the grid as its numbered cell.
    const auto focusedIn = [&]() -> QString {
        for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
            const QString name = item->objectName();
            if (name == u"musicShuffle"_s || name == u"musicRecentlyPlayed"_s || name == u"musicRecentlyAdded"_s
                || name == u"musicViewSwitch"_s || name.startsWith(u"musicCell-"_s))
                return name;
        }
        return QString();
    };
    // Nothing in the test sets the focus: the page must do so itself.
    QVERIFY(until([&] { return focusedIn() == u"musicShuffle"_s; }));
    // The rows come with the server's answers. Keys pressed before both rows and the grid exist
    // would pass over the missing ones, and the order compared below would not hold.
    QVERIFY(until([&] {
        QQuickItem *added = fixtures::findItem(page.get(), u"musicRecentlyAdded"_s);
        QQuickItem *played = fixtures::findItem(page.get(), u"musicRecentlyPlayed"_s);
        return added && added->isVisible() && played && played->isVisible()
               && fixtures::findItem(page.get(), u"musicCell-0"_s);
    }));
    // The view stays at its top while the rows come: Shuffle is in sight.
    fixtures::settle();
    QVERIFY(fixtures::findItem(page.get(), u"musicShuffle"_s)->mapToScene({}).y() >= 0);
    QStringList seen;
    // The third key goes up again, so that the way between the two rows is tested in both
    // directions before the focus moves on to the view switch and the grid.
    for (const int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}) {
        QTest::keyClick(window.get(), Qt::Key(key));
        seen << focusedIn();
    }
    QCOMPARE(seen, (QStringList{u"musicRecentlyPlayed"_s, u"musicRecentlyAdded"_s, u"musicRecentlyPlayed"_s,
                                u"musicRecentlyAdded"_s, u"musicViewSwitch"_s, u"musicCell-0"_s}));
    const int columns = page->property("columns").toInt();
    // 1012 / 7 is about 144.57, not a whole number of pixels. If the view rounded the width up,
    // only six cells would fit into a row while the focus still moved by seven.
    QCOMPARE(columns, 7);
    QTest::keyClick(window.get(), Qt::Key_Down);
    QCOMPARE(focusedIn(), u"musicCell-%1"_s.arg(columns));
    // The cell below is the one the view draws below.
    QQuickItem *first = fixtures::findItem(page.get(), u"musicCell-0"_s);
    QQuickItem *below = fixtures::findItem(page.get(), u"musicCell-%1"_s.arg(columns));
    // (Places in the view: a focused tile grows about its middle.)
    QCOMPARE(below->x(), first->x());
    // The same x and a larger y show that cell 7 is drawn directly below cell 0, so the columns
    // used for the keys and the columns drawn agree.
    QVERIFY(below->y() > first->y());
}

void TestMusicPages::rowSteps_data()
{
    // 10 entries in rows of 4: 0-3, 4-7, 8-9.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("to");
    QTest::newRow("down a full row") << 1 << 1 << 5;
    // 5 + 4 = 9, the last entry there is; the short row still has this column.
    QTest::newRow("down onto the short last row") << 5 << 1 << 9;
    QTest::newRow("down onto the last row's own column") << 4 << 1 << 8;
    QTest::newRow("down from the last row") << 8 << 1 << -1;
    QTest::newRow("up") << 9 << -1 << 5;
    QTest::newRow("up from the first row") << 3 << -1 << -1;
    // 10 - 4 = 6 would be a valid entry, but the starting point is past the ten loaded ones, so no
    // step is made from it.
    QTest::newRow("from an entry not loaded") << 10 << -1 << -1;
}

void TestMusicPages::rowSteps()
{
    QFETCH(int, index);
    QFETCH(int, rows);
    QFETCH(int, to);
    MusicLibraryScreenState state;
    QVariantList entries;
    // Only the number of entries matters to rowStep(), so empty albums will do and no request is
    // needed.
    for (int i = 0; i < 10; ++i)
        entries.append(QVariant::fromValue(Album{}));
    state.entries()->append(entries);
    QCOMPARE(state.rowStep(index, rows, 4), to);
}

// --- the album and artist pages ------------------------------------------

void TestMusicPages::albumNumbers()
{
    // The numbers are 1, 2, none and 7: the third track has none, and the fourth has one that
    // differs from its position.
    server().route("GET", u"/api/music/albums/al1"_s,
                   Reply::json(QJsonObject{{"album", albumJson(1)},
                                           {"tracks", QJsonArray{trackJson(u"a"_s, 1), trackJson(u"b"_s, 2),
                                                                 trackJson(u"c"_s), trackJson(u"d"_s, 7)}}}));
    MusicAlbumScreenState state;
    state.setAlbumId(u"al1"_s);
    state.load();
    QVERIFY(until([&] { return state.loaded(); }));
    // The track without a number shows its position, 3, while the fourth shows its own 7 and not
    // its position, 4.
    QCOMPARE((QStringList{state.tracks()->numberText(0), state.tracks()->numberText(1),
                          state.tracks()->numberText(2), state.tracks()->numberText(3)}),
             (QStringList{u"1"_s, u"2"_s, u"3"_s, u"7"_s}));
    // Playing one track queues the whole album and starts at the chosen row, so the queue has four
    // tracks with "c" as the current one.
    state.playTrack(2);
    QVERIFY(until([&] { return music()->active(); }));
    QCOMPARE(music()->queue().size(), 4);
    QCOMPARE(music()->current()->id, u"c"_s);
    const QModelIndex third = state.tracks()->index(2);
    // The rows of the album take their mark from the player, so starting to play is enough to mark
    // the row; the page is not loaded again.
    QVERIFY(third.data(TrackRows::CurrentRole).toBool());
    QVERIFY(!state.tracks()->index(0).data(TrackRows::CurrentRole).toBool());
}

void TestMusicPages::songCount_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << u"en"_s << 1 << u"1 song"_s;
    QTest::newRow("one, Dutch") << u"nl"_s << 1 << u"1 nummer"_s;
    // Zero takes the plural form, so the choice of form cannot be made by "more than one".
    QTest::newRow("none") << u"en"_s << 0 << u"0 songs"_s;
    QTest::newRow("several, Dutch") << u"nl"_s << 12 << u"12 nummers"_s;
}

void TestMusicPages::songCount()
{
    QFETCH(QString, language);
    QFETCH(int, count);
    QFETCH(QString, text);
    LTexts::instance().setLocale(language);
    // songCount() is static and uses the language set on the shared texts, hence setLocale()
    // before the call; init() sets English again for the next case.
    QCOMPARE(MusicAlbumScreenState::songCount(count), text);
}

void TestMusicPages::anAlbumWithoutArtist()
{
    // The album still names its artist as text. What is missing is the separate "artist" object
    // next to it, and hasArtist() goes by that one.
    QJsonObject album = albumJson(1);
    album.insert(u"year"_s, 2021);
    server().route("GET", u"/api/music/albums/al1"_s,
                   Reply::json(QJsonObject{{"album", album},
                                           {"duration", 3723},
                                           {"tracks", QJsonArray{trackJson(u"a"_s)}},
                                           {"more", QJsonArray{albumJson(2)}}}));
    MusicAlbumScreenState state;
    state.setAlbumId(u"al1"_s);
    state.load();
    QVERIFY(until([&] { return state.loaded(); }));
    QVERIFY(!state.hasArtist());
    // The answer does contain another album under "more", but without an artist the page offers
    // neither the albums nor a title for them.
    QVERIFY(state.more().isEmpty());
    QCOMPARE(state.moreTitle(), QString());
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds. The length comes from the album's own
    // duration, not from its one track of 100 seconds.
    QCOMPARE(state.facts(), u"2021 · 1 song · 1:02:03"_s);
}

void TestMusicPages::popularShowsTenAndPlaysAll()
{
    // 25 tracks are more than the page lists, so the rows shown and the tracks queued can be told
    // apart.
    QJsonArray popular;
    for (int i = 0; i < 25; ++i)
        popular.append(trackJson(u"p%1"_s.arg(i)));
    server().route("GET", u"/api/music/artists/ar1"_s,
                   Reply::json(QJsonObject{{"artist", QJsonObject{{"id", "ar1"}, {"name", "Someone"}}},
                                           {"popular", popular}}));
    MusicArtistScreenState state;
    state.setArtistId(u"ar1"_s);
    state.load();
    QVERIFY(until([&] { return state.loaded(); }));
    QCOMPARE(state.popular()->rowCount(), 10);
    QCOMPARE(state.popular()->numberText(9), u"10"_s);
    // The row number counts in the full list as well, because the ten rows shown are its
    // beginning: row 2 becomes index 2 of the 25 queued tracks.
    state.playPopular(2);
    QVERIFY(until([&] { return music()->active(); }));
    QCOMPARE(music()->queue().size(), 25);
    QCOMPARE(music()->index(), 2);
}

void TestMusicPages::titlesUseTheLargeDisplayStyle_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::newRow("album") << u"Album"_s << u"albumTitle"_s;
    QTest::newRow("artist") << u"Artist"_s << u"artistName"_s;
}

void TestMusicPages::titlesUseTheLargeDisplayStyle()
{
    QFETCH(QString, page);
    QFETCH(QString, title);
    // Both routes are set for the id x1, and the row decides which one is used: "Album" leads to
    // MusicAlbumScreen.qml with the property albumId, "Artist" to MusicArtistScreen.qml with
    // artistId.
    server().route("GET", u"/api/music/albums/x1"_s,
                   Reply::json(QJsonObject{{"album", albumJson(1)}, {"tracks", QJsonArray{trackJson(u"a"_s)}}}));
    server().route("GET", u"/api/music/artists/x1"_s,
                   Reply::json(QJsonObject{{"artist", QJsonObject{{"id", "x1"}, {"name", "Someone"}}}}));
    std::unique_ptr<QQuickWindow> window;
    auto shown = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/Music"_s + page + u"Screen.qml"_s),
                                     {{page.toLower() + u"Id"_s, u"x1"_s}}, window);
    QVERIFY(shown);
    QQuickItem *text = nullptr;
    QVERIFY(until([&] { return (text = fixtures::findItem(shown.get(), title)) && text->isVisible(); }));
    // Family, size and weight are compared one by one, since whole fonts could also differ in
    // attributes that do not belong to the style.
    const QFont font = text->property("font").value<QFont>();
    const QFont large = ThemeText::displayLarge();
    QCOMPARE(font.family(), large.family());
    QCOMPARE(font.pixelSize(), large.pixelSize());
    QCOMPARE(font.weight(), large.weight());
}

void TestMusicPages::tileRingsKeepClearOfTheText_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("ring");
    QTest::newRow("album") << u"AlbumTile"_s << u"focusRing"_s;
    QTest::newRow("artist") << u"ArtistTile"_s << u"artistRing"_s;
}

// The ring a focused tile draws never touches its texts: each text's
// painted box lies wholly inside the ring's inner edge or wholly outside
// it, a few pixels clear.
void TestMusicPages::tileRingsKeepClearOfTheText()
{
    QFETCH(QString, tile);
    QFETCH(QString, ring);
    // A text that fills the line reaches the edges of the tile, where the ring is, so it is the
    // hardest case. The trailing underscore is there because `long` is a keyword.
    const QString long_ = u"A title long enough to fill the whole line and more"_s;
    Album album;
    album.id = u"al1"_s;
    album.title = long_;
    album.artist = long_;
    album.year = 1999;
    Artist artist;
    artist.id = u"ar1"_s;
    artist.name = long_;
    std::unique_ptr<QQuickWindow> window;
    QVariantMap properties{{u"size"_s, 140}};
    if (tile == u"AlbumTile"_s)
        properties.insert(u"album"_s, QVariant::fromValue(album));
    else
        properties.insert(u"artist"_s, QVariant::fromValue(artist));
    auto shown = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/"_s + tile + u".qml"_s), properties, window, {400, 400});
    QVERIFY(shown);
    shown->setPosition({100, 100});
    shown->forceActiveFocus();
    QVERIFY(shown->hasActiveFocus());
    QQuickItem *drawn = nullptr;
    const QList<QQuickItem *> all = shown->findChildren<QQuickItem *>();
    // The ring fades in.
    QVERIFY(until([&] {
        for (QQuickItem *item : all) {
            // `border` is a grouped QML property, reachable from here only as an object with
            // properties of its own. Its colour must have reached full opacity, so the ring is
            // measured when it has faded in.
            if (item->objectName() == ring && item->isVisible()
                && item->property("border").value<QObject *>()->property("color").value<QColor>().alpha() == 255)
                drawn = item;
        }
        return drawn != nullptr;
    }));
    const QRectF outer = drawn->mapRectToScene(QRectF(0, 0, drawn->width(), drawn->height()));
    const qreal band = drawn->property("border").value<QObject *>()->property("width").toReal();
    // The ring is a band between two rectangles: `outer` is its outer edge, and taking the
    // border's width off each side gives the inner edge.
    const QRectF inner = outer.adjusted(band, band, -band, -band);
    constexpr qreal clear = 2;
    int texts = 0;
    for (QQuickItem *item : all) {
        // The C++ class behind Text is private to Qt Quick, so the item is recognised by its class
        // name. Hidden and empty texts paint nothing and cannot touch the ring.
        if (!item->inherits("QQuickText") || !item->isVisible() || item->property("text").toString().isEmpty())
            continue;
        ++texts;
        // The painted box: inside the paddings, as wide as the text needs.
        const qreal left = item->property("leftPadding").toReal();
        const qreal right = item->property("rightPadding").toReal();
        // The item is often wider than its words, and testing its full width would report contacts
        // nobody can see. The content's width is capped at the space between the paddings.
        const qreal painted = std::min(item->property("contentWidth").toReal(), item->width() - left - right);
        // A centred text begins after half of the free space: 100 painted pixels in an item 140
        // wide begin at 20. Other texts begin at the left padding.
        const qreal x = item->property("horizontalAlignment").toInt() == Qt::AlignHCenter
                            ? (item->width() - painted) / 2
                            : left;
        const QRectF box = item->mapRectToScene(QRectF(x, 0, painted, item->property("contentHeight").toReal()));
        // `inside` shrinks the inner edge by two pixels and `outside` grows the outer edge by two.
        // A text on the band, or closer to it than that, is neither and fails.
        const bool inside = inner.adjusted(clear, clear, -clear, -clear).contains(box);
        const bool outside = !outer.adjusted(-clear, -clear, clear, clear).intersects(box);
        if (!inside && !outside)
            qWarning() << item->objectName() << box << "ring" << outer;
        QVERIFY(inside || outside);
    }
    // Guards against an empty pass: without any visible text the loop would have checked nothing.
    QVERIFY(texts > 0);
}

// `plays` says whether music is expected to start. The last row requires that a refusal from the
// server is not made up for by shuffling the popular tracks locally.
void TestMusicPages::artistShuffle_data()
{
    QTest::addColumn<bool>("withLibrary");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("plays");
    QTest::newRow("no library: the popular tracks, here") << false << 200 << true;
    QTest::newRow("a library: the server's") << true << 200 << true;
    QTest::newRow("a library that refuses: nothing") << true << 500 << false;
}

void TestMusicPages::artistShuffle()
{
    QFETCH(bool, withLibrary);
    QFETCH(int, status);
    QFETCH(bool, plays);
    QJsonObject answer{{"artist", QJsonObject{{"id", "ar1"}, {"name", "Someone"}}},
                       {"popular", QJsonArray{trackJson(u"p1"_s), trackJson(u"p2"_s)}}};
    // The id is a number in the answer and becomes the path segment of /api/music/7/shuffle.
    if (withLibrary)
        answer.insert(u"libraryId"_s, 7);
    server().route("GET", u"/api/music/artists/*"_s, Reply::json(answer));
    server().route("GET", u"/api/music/7/shuffle"_s,
                   status == 200 ? Reply::json(QJsonArray{trackJson(u"s1"_s)}) : Reply::error(u"boom"_s, status));
    QStringList notices;
    // Collects what the page would tell the user, so that the end of the test can require silence,
    // even where the server refuses.
    PageState::setNotice([&notices](const QString &code) { notices << code; });
    MusicArtistScreenState state;
    state.setArtistId(u"ar1"_s);
    state.load();
    QVERIFY(until([&] { return state.loaded(); }));
    // Forgets the read of the artist itself, so that from here on any recorded request comes from
    // the shuffle.
    server().clearRequests();
    state.shuffle();
    if (withLibrary) {
        QVERIFY(until([&] { return !server().requests().isEmpty(); }));
        QCOMPARE(server().requests().first().rawQuery, u"artistId=ar1&take=100"_s);
    }
    // until() returns whether the condition came true in time. Success gets up to five seconds,
    // while the refusal waits 300 milliseconds to see that nothing starts, which keeps that row
    // quick.
    QCOMPARE(until([&] { return music()->active(); }, plays ? 5000 : 300), plays);
    if (plays && !withLibrary) {
        // Without a library the two popular tracks are shuffled on the client, so no request may
        // go out at all.
        QVERIFY(server().requests().isEmpty());
        QCOMPARE(music()->queue().size(), 2);
    }
    QVERIFY(notices.isEmpty());
    // Takes the handler out again, as it refers to the local list, which ends with this function.
    PageState::setNotice({});
}

// --- the player's views -----------------------------------------------------

void TestMusicPages::miniPlayerBar_data()
{
    QTest::addColumn<bool>("listenItem");
    QTest::addColumn<bool>("yielded");
    QTest::addColumn<bool>("musicCurrent");
    QTest::addColumn<QString>("bar");
    // The listen item wins while it has not yielded, even though music is there; the next row
    // differs only in `yielded` and hands the bar to the music.
    QTest::newRow("a listen item that has not yielded") << true << false << true << u"listen"_s;
    QTest::newRow("a listen item that yielded") << true << true << true << u"music"_s;
    QTest::newRow("music alone") << false << false << true << u"music"_s;
    QTest::newRow("neither") << false << false << false << QString();
}

void TestMusicPages::miniPlayerBar()
{
    QFETCH(bool, listenItem);
    QFETCH(bool, yielded);
    QFETCH(bool, musicCurrent);
    QFETCH(QString, bar);
    std::unique_ptr<QQuickWindow> window;
    auto mini = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/MiniPlayer.qml"_s), {}, window, {800, 200});
    QVERIFY(mini);
    // A second view of the same player, next to the one in QML. It gives the test the name of the
    // chosen bar, which is then compared with what is drawn.
    MusicControls controls;
    if (musicCurrent)
        fixtures::wait(music()->playAll({track(u"t1"_s)}));
    // The listen bar is not this page's: the test's listen player never
    // shows one, so only the music bar's height is checked.
    m_listen->set(listenItem, yielded);
    QCOMPARE(controls.bar(), bar);
    const bool musicShown = bar == u"music"_s;
    QCOMPARE(fixtures::findItem(mini.get(), u"musicMiniBar"_s)->isVisible(), musicShown);
    // With nothing to play the bar must take up no height, so that it leaves no gap.
    if (bar.isEmpty())
        QCOMPARE(mini->implicitHeight(), 0.0);
    if (musicShown)
        QVERIFY(mini->implicitHeight() > 60);
}

void TestMusicPages::aTrackWithoutDurationShowsNoProgress()
{
    MusicControls controls;
    // A duration of 0 must not be divided by: the progress is 0. The slider's upper end is 1
    // instead of 0, so its range is not empty, and the slider is disabled.
    fixtures::wait(music()->playAll({track(u"t1"_s, 0)}));
    QCOMPARE(controls.progress(), 0.0);
    QVERIFY(!controls.sliderEnabled());
    QCOMPARE(controls.sliderTo(), 1.0);
    QCOMPARE(controls.durationText(), u"0:00"_s);
    fixtures::wait(music()->playAll({track(u"t2"_s, 200)}));
    // The test's engine reports no position by itself, so the test emits the signal: 50000 ms of
    // 200 s is a progress of 0.25, shown as 0:50.
    emit music()->engine()->positionChanged(std::chrono::milliseconds(50000));
    QCOMPARE(controls.progress(), 0.25);
    QCOMPARE(controls.positionText(), u"0:50"_s);
    QVERIFY(controls.sliderEnabled());
}

void TestMusicPages::aTrackQueuedTwiceIsMarkedTwice()
{
    MusicControls controls;
    // The same track stands at rows 0 and 2, and playing starts at row 1, so at first only "b" is
    // marked.
    fixtures::wait(music()->playAll({track(u"a"_s), track(u"b"_s), track(u"a"_s)}, 1));
    QAbstractItemModel *queue = controls.queue();
    const auto marks = [queue] {
        QList<bool> marked;
        for (int row = 0; row < queue->rowCount(); ++row)
            marked << queue->index(row, 0).data(MusicQueueModel::CurrentRole).toBool();
        return marked;
    };
    QCOMPARE(marks(), (QList<bool>{false, true, false}));
    QSignalSpy changed(queue, &QAbstractItemModel::dataChanged);
    // The next track is row 2. The mark goes by the track, not by the row, so row 0 with the same
    // track is marked along with it.
    fixtures::wait(music()->next());
    QCOMPARE(marks(), (QList<bool>{true, false, true}));
    // The marks read above are computed when asked for; open views learn of them only through
    // dataChanged. Row 1 loses its mark while rows 0 and 2 gain one, so more than one report is
    // expected.
    QVERIFY(changed.count() >= 2);
}

void TestMusicPages::repeatCyclesAndTheButtonFollows()
{
    fixtures::wait(music()->playAll({track(u"a"_s)}));
    std::unique_ptr<QQuickWindow> window;
    auto page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/NowPlayingScreen.qml"_s), {}, window, {1280, 900});
    QVERIFY(page);
    QQuickItem *repeat = nullptr;
    QVERIFY(until([&] { return (repeat = fixtures::findItem(page.get(), u"nowPlayingRepeat"_s)); }));
    // The colour while repeat is off, which init() has ensured. It must be read before the first
    // click, as it is the measure for all later colours.
    const QColor off = repeat->property("iconColor").value<QColor>();
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        QMetaObject::invokeMethod(repeat, "clicked");
        // Notes the icon, with a star when its colour differs from the one for off. Repeating
        // everything and not repeating share the icon "repeat", so only the colour separates them.
        seen << repeat->property("iconName").toString()
                    + (repeat->property("iconColor").value<QColor>() == off ? u""_s : u"*"_s);
    }
    // The fourth click is there to show that the cycle closes: after off it begins again with the
    // first mode.
    QCOMPARE(seen, (QStringList{u"repeat*"_s, u"repeat_one*"_s, u"repeat"_s, u"repeat*"_s}));
}

void TestMusicPages::stoppingEmptiesTheOpenPage()
{
    fixtures::wait(music()->playAll({track(u"a"_s)}));
    std::unique_ptr<QQuickWindow> window;
    // The page and the bar need a window each, because both have to be open at the same time when
    // the music stops.
    std::unique_ptr<QQuickWindow> barWindow;
    auto page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/NowPlayingScreen.qml"_s), {}, window, {1280, 900});
    auto mini = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/MiniPlayer.qml"_s), {}, barWindow, {1280, 100});
    QVERIFY(page && mini);
    const auto shown = [&](const QString &name) {
        QQuickItem *item = fixtures::findItem(page.get(), name);
        return item && item->isVisible();
    };
    QVERIFY(until([&] { return shown(u"nowPlayingTitle"_s); }));
    // The lone back button belongs to the empty page. Checking that it is hidden first makes its
    // appearance after stop() mean something.
    QVERIFY(!shown(u"nowPlayingLoneBack"_s));
    QVERIFY(mini->implicitHeight() > 0);
    fixtures::wait(music()->stop());
    QVERIFY(until([&] { return shown(u"nowPlayingLoneBack"_s); }));
    QVERIFY(!shown(u"nowPlayingTitle"_s));
    QCOMPARE(mini->implicitHeight(), 0.0);
}

void TestMusicPages::theSliderSeeksOnTheUsersMovesOnly()
{
    fixtures::wait(music()->playAll({track(u"a"_s, 200), track(u"b"_s)}));
    std::unique_ptr<QQuickWindow> window;
    auto page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/NowPlayingScreen.qml"_s), {}, window, {1280, 900});
    QVERIFY(page);
    FocusNavigator::instance().install(window.get());
    QQuickItem *slider = nullptr;
    QVERIFY(until([&] { return (slider = fixtures::findItem(page.get(), u"nowPlayingSlider"_s)); }));
    // A position report moves the slider and seeks nothing.
    emit music()->engine()->positionChanged(std::chrono::milliseconds(30000));
    // 30000 milliseconds reported by the engine are 30 on the slider, which counts in seconds.
    QCOMPARE(slider->property("value").toDouble(), 30.0);
    QVERIFY(m_seeks->isEmpty());
    slider->forceActiveFocus();
    QTest::keyClick(window.get(), Qt::Key_Right);
    QVERIFY(until([&] { return !m_seeks->isEmpty(); }));
    // Right moves the slider from 30 to 40 seconds, so one seek to 40000 ms is expected.
    QCOMPARE(*m_seeks, (QList<qint64>{40000}));
    // Down leaves the slider for the next control. It must not change the value, or leaving would
    // seek as well.
    QTest::keyClick(window.get(), Qt::Key_Down);
    QVERIFY(!slider->hasActiveFocus());
    // Gives a seek that is still on its way time to arrive before the count is compared.
    QTest::qWait(50);
    QCOMPARE(m_seeks->size(), 1);
}

void TestMusicPages::heldOkOpensATracksMenu()
{
    fixtures::ScriptedDialogs dialogs;
    fixtures::wait(music()->playAll({track(u"a"_s), track(u"b"_s)}));
    std::unique_ptr<QQuickWindow> window;
    auto page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/NowPlayingScreen.qml"_s), {}, window, {1280, 900});
    QVERIFY(page);
    QQuickItem *row = nullptr;
    QVERIFY(until([&] { return (row = fixtures::findItem(page.get(), u"queueRow-1"_s)); }));
    auto *hold = row->property("holdTap").value<HoldTap *>();
    QVERIFY(hold);
    ManualHoldTimer timer;
    // With the test's own timer the hold takes no real time and does not depend on the speed of
    // the machine.
    hold->setTimer(&timer);
    row->forceActiveFocus();
    // The answer has to be ready before the key goes down, because the menu opens in the course of
    // the hold.
    dialogs.answerNext(0); // "Play next"
    QTest::keyPress(window.get(), Qt::Key_Return);
    // The time passes between press and release, which is what makes this a hold instead of a tap.
    timer.advance(HoldTap::defaultHoldInterval);
    QTest::keyRelease(window.get(), Qt::Key_Return);
    QVERIFY(until([&] { return !dialogs.requests().isEmpty(); }));
    QCOMPARE(dialogs.last().kind, u"sheet"_s);
    QCOMPARE(dialogs.last().args.value(u"options"_s).toStringList(),
             (QStringList{u"Play next"_s, u"Add to queue"_s}));
    // "Play next" on "b" puts a second "b" right behind the current "a", so the queue is a, b, b.
    // The track is copied, not moved.
    QVERIFY(until([&] { return music()->queue().size() == 3; }));
    QCOMPARE(music()->queue().at(1).id, u"b"_s);
    QCOMPARE(music()->index(), 0); // the current track plays on

    // A click on a row's menu button opens the menu too, and plays nothing.
    // The row that was second is third now: the view places it anew.
    QQuickItem *third = nullptr;
    QVERIFY(until([&] { return (third = fixtures::findItem(page.get(), u"queueRow-2"_s)); }));
    QQuickItem *button = fixtures::findItem(third, u"trackMenu"_s);
    QVERIFY(button);
    // An invalid variant stands for a menu closed without a choice, so this second menu changes
    // nothing.
    dialogs.answerNext(QVariant()); // dismissed
    // The click goes to the window, so the middle of the button has to be converted from its own
    // coordinates to those of the scene.
    QTest::mouseClick(window.get(), Qt::LeftButton, {},
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    QVERIFY(until([&] { return dialogs.requests().size() == 2; }));
    QCOMPARE(music()->index(), 0);
}

void TestMusicPages::aQueueChangeKeepsTheFocusedRow_data()
{
    QTest::addColumn<int>("change"); // 0 play next, 1 add to queue, 2 shuffle
    QTest::newRow("play next") << 0;
    QTest::newRow("add to queue") << 1;
    QTest::newRow("shuffle") << 2;
}

// The queue's rows change in place: the row under the focus stays, with
// the focus, and the list keeps its scroll position.
void TestMusicPages::aQueueChangeKeepsTheFocusedRow()
{
    QFETCH(int, change);
    QList<Track> tracks;
    // 30 tracks make the list longer than the view. Playing starts at row 2, so a track played
    // next goes in above the focused row 12 and shifts it.
    for (int i = 0; i < 30; ++i)
        tracks << track(u"t%1"_s.arg(i));
    fixtures::wait(music()->playAll(tracks, 2));
    std::unique_ptr<QQuickWindow> window;
    auto page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/NowPlayingScreen.qml"_s), {}, window, {1280, 720});
    QVERIFY(page);
    FocusNavigator::instance().install(window.get());
    QQuickItem *found = nullptr;
    QVERIFY(until([&] { return (found = fixtures::findItem(page.get(), u"queueRow-12"_s)); }));
    // A QPointer becomes null when its item is destroyed. If the view made its rows anew, the
    // check after the change would see it, where a plain pointer would dangle.
    const QPointer<QQuickItem> row = found;
    row->forceActiveFocus();
    QQuickItem *list = fixtures::findItem(page.get(), u"nowPlayingQueue"_s);
    QVERIFY(list);
    FocusNavigator::instance().finishScroll(list); // the list scrolled the row into view
    const qreal contentY = list->property("contentY").toReal();
    // The list must really have scrolled. At position 0 the comparison at the end would also hold
    // for a list that had jumped back to its top.
    QVERIFY(contentY > 0);
    switch (change) {
    case 0:
        fixtures::wait(music()->addNext(track(u"x"_s)));
        break;
    case 1:
        fixtures::wait(music()->addToQueue(track(u"x"_s)));
        break;
    default:
        music()->shuffleQueue();
        break;
    }
    // Shuffling only changes the order, so the queue keeps its 30 tracks; both ways of adding make
    // it 31.
    QCOMPARE(music()->queue().size(), change == 2 ? 30 : 31);
    QVERIFY(row);
    QVERIFY(row->hasActiveFocus());
    // Compared without waiting or tolerance: the rows above may change, but the scroll position
    // must not move with them.
    QCOMPARE(list->property("contentY").toReal(), contentY);
}

void TestMusicPages::theMusicBarsButtonsAreInReach()
{
    fixtures::wait(music()->playAll({track(u"a"_s), track(u"b"_s)}));
    std::unique_ptr<QQuickWindow> window;
    auto mini = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/MiniPlayer.qml"_s), {}, window, {1280, 100});
    QVERIFY(mini);
    FocusNavigator::instance().install(window.get());
    // Names the part of the bar around the focused item, or gives an empty string once the focus
    // has left the bar.
    const auto focused = [&] {
        for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
            if (item->objectName().startsWith(u"musicBar"_s))
                return item->objectName();
        }
        return QString();
    };
    QQuickItem *open = nullptr;
    QVERIFY(until([&] { return (open = fixtures::findItem(mini.get(), u"musicBarOpen"_s)) && open->isVisible(); }));
    open->forceActiveFocus();
    QStringList seen{focused()};
    // The fourth Right has no button left to go to and must stay on Next, so that name appears
    // twice in the expected list. The two Lefts then lead back to Previous.
    for (const int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}) {
        QTest::keyClick(window.get(), Qt::Key(key));
        seen << focused();
    }
    QCOMPARE(seen, (QStringList{u"musicBarOpen"_s, u"musicBarPrevious"_s, u"musicBarToggle"_s, u"musicBarNext"_s,
                                u"musicBarNext"_s, u"musicBarToggle"_s, u"musicBarPrevious"_s}));
    // OK on Next is the Next of the bar, not the bar's own page.
    QTest::keyClick(window.get(), Qt::Key_Right);
    // The second of two steps to the right: the walk above ended on Previous, and Next is two
    // buttons further on.
    QTest::keyClick(window.get(), Qt::Key_Right);
    QTest::keyClick(window.get(), Qt::Key_Return);
    // The index changing from 0 to 1 shows that the press reached Next.
    QVERIFY(until([&] { return music()->index() == 1; }));
    QCOMPARE(focused(), u"musicBarNext"_s);
}

// The engine says the stream waits for data: the bar and the page show
// it loading where Pause stood, and Pause comes back when data comes.
void TestMusicPages::aStallShowsLoadingInsteadOfPause()
{
    fixtures::wait(music()->playAll({track(u"a"_s)}));
    AudioEngine *engine = music()->engine();
    QVERIFY(engine);
    // The test's engine does not report that it plays, so the test says it; without this the
    // toggles would not show Pause.
    emit engine->playingChanged(true);
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickWindow> barWindow;
    auto page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/NowPlayingScreen.qml"_s), {}, window, {1280, 900});
    auto mini = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/MiniPlayer.qml"_s), {}, barWindow, {1280, 100});
    QVERIFY(page && mini);
    QQuickItem *pageToggle = nullptr;
    QVERIFY(until([&] { return (pageToggle = fixtures::findItem(page.get(), u"nowPlayingToggle"_s)); }));
    QQuickItem *barToggle = fixtures::findItem(mini.get(), u"musicBarToggle"_s);
    QVERIFY(barToggle);
    // Holds only if the page and the bar agree on both the icon and the loading sign, so neither
    // view can lag behind the other.
    const auto shows = [&](const QString &icon, bool loading) {
        return pageToggle->property("iconName").toString() == icon
               && barToggle->property("iconName").toString() == icon
               && fixtures::findItem(page.get(), u"nowPlayingBuffering"_s)->isVisible() == loading
               && fixtures::findItem(mini.get(), u"musicBarBuffering"_s)->isVisible() == loading;
    };
    QVERIFY(shows(u"pause"_s, false));
    emit engine->bufferingChanged(true);
    // While loading the toggle has no icon at all, since the loading sign stands in its place.
    QVERIFY(shows(QString(), true));
    // Still a toggle: OK pauses.
    QVERIFY(barToggle->isEnabled());
    emit engine->bufferingChanged(false);
    QVERIFY(shows(u"pause"_s, false));
    // Stopped, nothing waits.
    emit engine->bufferingChanged(true);
    // Stopped in the middle of a stall, the player must forget the stall too. The new
    // MusicControls reads the state afresh, so it would show a leftover.
    fixtures::wait(music()->stop());
    MusicControls controls;
    QVERIFY(!controls.buffering());
    emit engine->bufferingChanged(false);
}

ORVELO_TEST_MAIN(TestMusicPages)
#include "test_music_pages.moc"
