// Photo albums: reading entries, the album page's load and layouts, what
// picking an entry opens, and the photo viewer's paging, slideshow and
// keys, against the fake server through the real Api and QML pages.
#include "test_program.h"
#include "answer_watch.h"
#include "core/artwork/image_provider.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "library/open_item.h"
#include "l10n/l_texts.h"
#include "library/photos/album_screen.h"
#include "library/photos/photo_dates.h"
#include "library/photos/photo_viewer.h"
#include "main/app_main.h"
#include "page_test_bed.h"
#include "playback/player_screen_state.h"
#include "signed_in_session.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Checks photo albums at three depths: the plain rules on values made in C++, the album state
// loaded from JSON routes, and the QML pages shown in a real window. A test registers its routes,
// loads an album through loadAlbum() or openPhotoAlbum(), and follows what opens by reading the
// page on top of the Navigator and its screenState. Language, slideshow interval, navigator and
// recorded requests outlive a single test, so cleanup() puts them back after each row. The
// viewer's own tests need neither server nor page and call PhotoViewerState directly.
QJsonObject photo(const QString &id, const QString &taken = {})
{
    QJsonObject entry{{"id", id}, {"type", "Photo"}, {"title", "Photo " + id}, {"poster", "/p/" + id + ".png"}};
    // Without a date the key is left out altogether, so the entry has no date rather than an empty
    // text for one.
    if (!taken.isEmpty())
        entry.insert("takenAtUtc", taken);
    return entry;
}

// Has no duration; a test that needs one inserts it. The capital in "Video" matters, because the
// type is compared by case.
QJsonObject video(const QString &id)
{
    return QJsonObject{{"id", id}, {"type", "Video"}, {"title", "Video " + id}, {"poster", "/p/" + id + ".png"}};
}

// Makes the record directly, past the JSON reading, for tests of rules that need no more than an
// id and a moment.
AlbumEntry entry(const QString &id, std::optional<QDateTime> taken = std::nullopt)
{
    AlbumEntry e;
    e.id = id;
    e.takenAt = taken;
    return e;
}

// A real 8 by 8 image encoded as PNG, so that the page's image loading can decode it and become
// ready.
fixtures::Reply pngReply()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    fixtures::Reply reply;
    // The buffer writes straight into the reply's body, so there is nothing to copy after save().
    QBuffer buffer(&reply.body);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    reply.contentType = "image/png";
    return reply;
}

// Every visible item below `root` with an object name, in the order of
// the visual tree.
QList<QQuickItem *> findAllNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    // In Qt Quick isVisible() is also false when a parent is hidden, so items inside a hidden
    // layout are left out.
    if (root->objectName() == name && root->isVisible())
        found.append(root);
    // Goes down the visual children, where a view's delegates are found, and adds an item before
    // its descendants. That gives the texts of a page in a steady order.
    for (QQuickItem *child : root->childItems())
        found += findAllNamed(child, name);
    return found;
}

} // namespace

// The tests go from pure rules to whole pages. There is no init(): the first test runs on the
// starting values, and later ones on what cleanup() restores.
class TestPhotoAlbums : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void readsEntries_data();
    void readsEntries();
    void layouts_data();
    void layouts();
    void dayRuns();
    void clock_data();
    void clock();
    void dates_data();
    void dates();

    void loadsOnceAndShowsTheAlbum();
    void countsAndEmptyAlbums_data();
    void countsAndEmptyAlbums();
    void aFailedLoadShowsItsError();
    void thePageShowsItsLayout_data();
    void thePageShowsItsLayout();
    void slideshowNeedsTwoPhotosAndShowsPhotosOnly();
    void aPhotoOpensTheViewerOverEveryEntry();
    void aVideoPlaysFromTheStartAsAHomeVideo();
    void aLinkedAlbumComesFromTheLinkedServer();
    void aPhotoThatFailsShowsItsThumbnail();

    void slideshowWrapsAndArrowsStopAtTheEnds();
    void okKeysToggleOnKeyDownOnly();

private:
    AlbumScreenState *loadAlbum(QObject *context, const QString &id);
    // Null while nothing is pushed, so tests wait for it with QTRY_VERIFY before they read a
    // page's properties.
    QQuickItem *top() const { return Navigator::instance()->top(); }

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    // One bed for the run. Members are destroyed in reverse order, so it goes after the window and
    // before the watch on its answers.
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    // Tests hang a page into this window when they need it visible and sized; a page without a
    // window is not shown.
    std::unique_ptr<QQuickWindow> m_window;
};

void TestPhotoAlbums::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(800, 600);
    m_window->show();
}

void TestPhotoAlbums::cleanup()
{
    // Pages opened by a test are left to this step, which also runs when a check has failed and
    // the test returned early.
    Navigator::instance()->popToFirst();
    fixtures::PageTestBed::popAll();
    // dayRuns() and dates() can leave Dutch behind, while other tests compare with English texts.
    LTexts::instance().setLocale(u"en"_s);
    // The interval is static, so the 20 ms of one test would reach the next. With 5 seconds a
    // slideshow that has just opened still stands on its first photo when it is checked.
    PhotoViewerState::slideshowInterval = 5s;
    m_bed->session().server().clearRequests();
}

// Makes a state in `context`, starts it and waits until it is loaded or has an error. Both
// outcomes are returned, because aFailedLoadShowsItsError() wants the error; the caller checks
// which one it got. Any ApiScope has to be set on `context` before the call.
AlbumScreenState *TestPhotoAlbums::loadAlbum(QObject *context, const QString &id)
{
    auto *state = new AlbumScreenState(context);
    state->setAlbumId(id);
    QSignalSpy changed(state, &AlbumScreenState::changed);
    QSignalSpy failed(state, &PageState::errorChanged);
    state->start();
    // Watching for the error as well lets a failed load end at once instead of after 20 seconds.
    // Running out of time gives a warning, and the caller's check on loaded() then fails the test.
    if (!QTest::qWaitFor([&] { return state->loaded() || !state->error().isEmpty(); }, 20000))
        qWarning("the album did not load");
    return state;
}

// --- records and rules ----------------------------------------------------

void TestPhotoAlbums::readsEntries_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("malformed");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("isVideo");
    QTest::addColumn<QDateTime>("takenUtc"); // invalid: none
    QTest::addColumn<double>("duration");    // -1: none

    QTest::newRow("video") << QByteArray(R"({"id":"v1","type":"Video","duration":65.4})") << false << "v1"
                           << true << QDateTime() << 65.4;
    QTest::newRow("photo") << QByteArray(R"({"id":"p1","type":"Photo"})") << false << "p1" << false << QDateTime()
                           << -1.0;
    // The type is compared by case, so this entry counts as a photo.
    QTest::newRow("lower-case video is no video")
        << QByteArray(R"({"id":"p1","type":"video"})") << false << "p1" << false << QDateTime() << -1.0;
    // A null type is accepted and makes a photo, like a missing one.
    QTest::newRow("no type") << QByteArray(R"({"id":"p1","type":null})") << false << "p1" << false << QDateTime()
                             << -1.0;
    // An id sent as a number is turned into text, 7 into "7", and a whole number serves as a
    // duration as well as a fraction.
    QTest::newRow("number id, integer duration")
        << QByteArray(R"({"id":7,"type":"Video","duration":30})") << false << "7" << true << QDateTime() << 30.0;
    QTest::newRow("taken at")
        << QByteArray(R"({"id":"p1","takenAtUtc":"2026-07-04T22:30:00Z"})") << false << "p1" << false
        << QDateTime(QDate(2026, 7, 4), QTime(22, 30), Qt::UTC) << -1.0;
    // A date that cannot be read is dropped and the entry stays. The last two rows differ: there a
    // value has the wrong JSON type, and the whole entry is refused.
    QTest::newRow("taken at that does not parse")
        << QByteArray(R"({"id":"p1","takenAtUtc":"last summer"})") << false << "p1" << false << QDateTime() << -1.0;
    // Nothing can be opened without an id, so this is the one key here that must be present.
    QTest::newRow("no id") << QByteArray(R"({"type":"Photo"})") << true << "" << false << QDateTime() << -1.0;
    QTest::newRow("title not text") << QByteArray(R"({"id":"p1","title":5})") << true << "" << false << QDateTime()
                                    << -1.0;
    QTest::newRow("duration not a number")
        << QByteArray(R"({"id":"v1","duration":"65"})") << true << "" << false << QDateTime() << -1.0;
}

void TestPhotoAlbums::readsEntries()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, malformed);
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    if (malformed) {
        // A malformed entry throws instead of giving a half-filled record.
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, AlbumEntry::fromJson(object));
        // The other columns of a malformed row are mere fillers and have nothing to be compared
        // with.
        return;
    }
    QFETCH(QString, id);
    QFETCH(bool, isVideo);
    QFETCH(QDateTime, takenUtc);
    QFETCH(double, duration);
    const AlbumEntry e = AlbumEntry::fromJson(object);
    QCOMPARE(e.id, id);
    QCOMPARE(e.isVideo, isVideo);
    QCOMPARE(e.takenAt.has_value(), takenUtc.isValid());
    if (takenUtc.isValid()) {
        // QDateTime compares moments, so a local time equals the UTC time in the row.
        QCOMPARE(*e.takenAt, takenUtc);
        // The comparison above would pass in any zone. This one makes sure the moment is kept in
        // local time, so that its date is the day where the viewer is.
        QCOMPARE(e.takenAt->timeSpec(), Qt::LocalTime);
    }
    // Missing on one side and -1 in the table meet here as the same value.
    QCOMPARE(e.duration.value_or(-1), duration);
}

void TestPhotoAlbums::layouts_data()
{
    QTest::addColumn<QVariant>("chosen"); // invalid: no "view"
    QTest::addColumn<bool>("videosLibrary");
    QTest::addColumn<QString>("shown");

    // With nothing chosen the kind of library decides: Tiles for videos, Days for photos.
    QTest::newRow("videos library without a layout") << QVariant() << true << "Tiles";
    QTest::newRow("photos library without a layout") << QVariant() << false << "Days";
    QTest::newRow("Tiles") << QVariant(u"Tiles"_s) << false << "Tiles";
    QTest::newRow("List") << QVariant(u"List"_s) << true << "List";
    // A known choice goes before the kind of library.
    QTest::newRow("Days in a videos library") << QVariant(u"Days"_s) << true << "Days";
    // A choice that is not known gives Days, even in a videos library. It is not treated as no
    // choice, which would have given Tiles.
    QTest::newRow("unknown") << QVariant(u"Mosaic"_s) << true << "Days";
    // Names are compared by case, so "tiles" is as unknown as "Mosaic".
    QTest::newRow("another case") << QVariant(u"tiles"_s) << false << "Days";
}

void TestPhotoAlbums::layouts()
{
    QFETCH(QVariant, chosen);
    QFETCH(bool, videosLibrary);
    QFETCH(QString, shown);
    // Keeps no choice at all apart from a choice that is not known; layoutFor() answers the two
    // differently.
    const auto layout = chosen.isValid() ? std::optional<QString>(chosen.toString()) : std::nullopt;
    QCOMPARE(AlbumScreenState::layoutFor(layout, videosLibrary), shown);
}

void TestPhotoAlbums::dayRuns()
{
    // Two moments twelve hours apart on one day and one on the next. They are local times, as the
    // runs are split by local date.
    const QDateTime a(QDate(2026, 7, 4), QTime(9, 0));
    const QDateTime a2(QDate(2026, 7, 4), QTime(21, 0));
    const QDateTime b(QDate(2026, 7, 5), QTime(9, 0));
    const QString dayA = fullDate(a.date());
    const QString dayB = fullDate(b.date());

    // A day that comes back after another starts a run of its own.
    using Run = AlbumScreenState::DayRun;
    // The numbers in a run are positions in the list passed in. The days a, a, b, a give 0 and 1
    // together, then 2, then 3 alone.
    QCOMPARE(AlbumScreenState::dayRuns({entry("1", a), entry("2", a2), entry("3", b), entry("4", a)}),
             (QList<Run>{{dayA, {0, 1}}, {dayB, {2}}, {dayA, {3}}}));
    // Entries without a date make runs of "No date".
    QCOMPARE(AlbumScreenState::dayRuns({entry("1"), entry("2"), entry("3", b), entry("4")}),
             (QList<Run>{{u"No date"_s, {0, 1}}, {dayB, {2}}, {u"No date"_s, {3}}}));
    LTexts::instance().setLocale(u"nl"_s);
    // The heading for entries without a date is made in the language current at the call.
    QCOMPARE(AlbumScreenState::dayRuns({entry("1")}), (QList<Run>{{u"Geen datum"_s, {0}}}));
    // No entries give no runs, not one empty run.
    QCOMPARE(AlbumScreenState::dayRuns({}), QList<Run>());
}

void TestPhotoAlbums::clock_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("5") << 5.0 << "0:05";
    QTest::newRow("65.4") << 65.4 << "1:05";
    // Rounded to whole seconds, 59.5 becomes 60, which then reads as one minute.
    QTest::newRow("half a second up") << 59.5 << "1:00";
    QTest::newRow("12:34") << 754.0 << "12:34";
    // Rounding comes before the split into hours, minutes and seconds: 3599.5 becomes 3600. Split
    // first, it would end in 60 seconds and no hour.
    QTest::newRow("just under an hour rounds to one") << 3599.5 << "1:00:00";
    // 3723 is 3600 + 120 + 3. Once there is an hour, the minutes are padded to two digits.
    QTest::newRow("3723") << 3723.0 << "1:02:03";
    QTest::newRow("zero") << 0.0 << "0:00";
}

void TestPhotoAlbums::clock()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(AlbumScreenState::clock(seconds), text);
}

void TestPhotoAlbums::dates_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("medium");
    QTest::addColumn<QString>("full");
    QTest::newRow("en") << "en" << "Jul 4, 2026" << "Saturday, July 4, 2026";
    // Dutch puts the day first, keeps weekday and month in lower case and ends the short month
    // with a dot.
    QTest::newRow("nl") << "nl" << "4 jul. 2026" << "zaterdag 4 juli 2026";
}

void TestPhotoAlbums::dates()
{
    QFETCH(QString, language);
    QFETCH(QString, medium);
    QFETCH(QString, full);
    // mediumDate() and fullDate() take no language, so it has to be set before they are called.
    LTexts::instance().setLocale(language);
    const QDate day(2026, 7, 4);
    QCOMPARE(mediumDate(day), medium);
    QCOMPARE(fullDate(day), full);
}

// --- the album page ---------------------------------------------------------

void TestPhotoAlbums::loadsOnceAndShowsTheAlbum()
{
    // There is no "view" in this answer, so the layout follows from the library. Its kind,
    // OtherVideos, also turns the title over the sub-albums from "Albums" into "Folders".
    m_bed->session().server().route(
        "GET", "/api/albums/a1",
        fixtures::Reply::json(QJsonObject{
            {"album", QJsonObject{{"id", "a1"}, {"type", "Album"}, {"title", "Summer"}}},
            {"albums", QJsonArray{QJsonObject{{"id", "a2"}, {"type", "Album"}, {"title", "Beach"}}}},
            {"items", QJsonArray{photo("p1", "2026-07-04T10:00:00Z"), video("v1")}},
            {"library", QJsonObject{{"kind", "OtherVideos"}}},
        }));
    QObject context;
    AlbumScreenState *state = loadAlbum(&context, u"a1"_s);
    QVERIFY(state->loaded());
    QCOMPARE(state->title(), u"Summer"_s);
    QCOMPARE(state->albums().size(), 1);
    QCOMPARE(state->items().size(), 2);
    QVERIFY(state->videosLibrary());
    QCOMPARE(state->layout(), u"Tiles"_s);
    QCOMPARE(state->albumsTitle(), u"Folders"_s);
    // The photo was taken at 10:00 UTC, which is July 4 in local time from ten hours behind UTC to
    // just under fourteen ahead. A photo has no duration, so its length is empty.
    const QVariantMap first = state->entryList().at(0).toMap();
    QCOMPARE(first.value("detail").toString(), mediumDate(QDate(2026, 7, 4)));
    QCOMPARE(first.value("length").toString(), QString());

    // Once: a second start asks nothing more.
    state->start();
    // The count is read after the session's answers have gone quiet, so a request from the second
    // start would be in it.
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(m_bed->session().server().count("GET", "/api/albums/a1"), 1);
}

void TestPhotoAlbums::countsAndEmptyAlbums_data()
{
    QTest::addColumn<QJsonArray>("items");
    QTest::addColumn<QJsonArray>("albums");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("albumsTitle");

    const QJsonArray sub{QJsonObject{{"id", "a2"}, {"title", "Beach"}}};
    // Empty needs both lists to be empty; the next row has a count of 0 too, but a sub-album to
    // show, and is not empty.
    QTest::newRow("empty") << QJsonArray() << QJsonArray() << "0 photos and videos" << true << "Albums";
    QTest::newRow("only sub-albums") << QJsonArray() << sub << "0 photos and videos" << false << "Albums";
    // The count has its own wording for one. Photos and videos are counted together, as the row of
    // three shows.
    QTest::newRow("one") << QJsonArray{photo("p1")} << QJsonArray() << "1 photo or video" << false << "Albums";
    QTest::newRow("three") << QJsonArray{photo("p1"), video("v1"), photo("p2")} << QJsonArray()
                           << "3 photos and videos" << false << "Albums";
}

void TestPhotoAlbums::countsAndEmptyAlbums()
{
    QFETCH(QJsonArray, items);
    QFETCH(QJsonArray, albums);
    QFETCH(QString, count);
    QFETCH(bool, empty);
    QFETCH(QString, albumsTitle);
    // An empty list of sub-albums is sent as null, so these rows also check that null reads as no
    // albums.
    m_bed->session().server().route("GET", "/api/albums/a1",
                              fixtures::Reply::json(QJsonObject{
                                  {"album", QJsonObject{{"id", "a1"}, {"title", "Summer"}}},
                                  {"albums", albums.isEmpty() ? QJsonValue() : QJsonValue(albums)},
                                  {"items", items},
                                  {"library", QJsonObject{{"kind", "Photos"}}},
                              }));
    QObject context;
    AlbumScreenState *state = loadAlbum(&context, u"a1"_s);
    QVERIFY(state->loaded());
    QCOMPARE(state->countText(), count);
    QCOMPARE(state->empty(), empty);
    QCOMPARE(state->albumsTitle(), albumsTitle);
    QCOMPARE(state->layout(), u"Days"_s);
}

void TestPhotoAlbums::aFailedLoadShowsItsError()
{
    m_bed->session().server().route("GET", "/api/albums/a1", fixtures::Reply::json(QJsonObject{{"error", "boom"}}, 500));
    QObject context;
    AlbumScreenState *state = loadAlbum(&context, u"a1"_s);
    QVERIFY(!state->error().isEmpty());
    QVERIFY(!state->loaded());
    // Nothing is known after a failure, so there is no "0 photos and videos" and the album does
    // not pass for an empty one.
    QCOMPARE(state->countText(), QString());
    QVERIFY(!state->empty());
}

void TestPhotoAlbums::thePageShowsItsLayout_data()
{
    QTest::addColumn<QJsonValue>("view");
    QTest::addColumn<QJsonArray>("items");
    QTest::addColumn<QString>("name");      // the object name of what to count
    QTest::addColumn<QStringList>("texts"); // the texts of those items, in order

    const QDateTime a(QDate(2026, 7, 4), QTime(9, 0));
    const QDateTime b(QDate(2026, 7, 5), QTime(9, 0));
    // The days are meant in local time but sent in UTC. Converting from local here keeps the
    // headings right in whatever zone the test runs.
    const auto at = [](const QDateTime &local) { return local.toUTC().toString(Qt::ISODate); };
    // The view is null, which counts as no choice, and the answer names no library, so the page
    // shows Days. Four photos over a, a, b, a make three headings.
    QTest::newRow("Days: a day that comes back has a heading again")
        << QJsonValue() << QJsonArray{photo("p1", at(a)), photo("p2", at(a)), photo("p3", at(b)), photo("p4", at(a))}
        << "dayHeading" << QStringList{fullDate(a.date()), fullDate(b.date()), fullDate(a.date())};
    // One of the two videos gets a duration. The photo and "v2" have none and must show no badge,
    // so one text is expected for three entries.
    QJsonObject timed = video("v1");
    timed.insert("duration", 65.4);
    QTest::newRow("Tiles: the length of a video with a duration")
        << QJsonValue(QJsonObject{{"layout", "Tiles"}}) << QJsonArray{photo("p1"), timed, video("v2")}
        << "lengthBadge" << QStringList{u"1:05"_s};
    // The second photo has neither date nor place, so it shows no detail line and one text is
    // expected for two rows.
    QTest::newRow("List: date and place")
        << QJsonValue(QJsonObject{{"layout", "List"}})
        << QJsonArray{[&] {
               QJsonObject placed = photo("p1", at(a));
               placed.insert("place", "Zandvoort");
               return placed;
           }(), photo("p2")}
        << "rowDetail" << QStringList{mediumDate(a.date()) + u" \u00B7 Zandvoort"_s};
}

void TestPhotoAlbums::thePageShowsItsLayout()
{
    QFETCH(QJsonValue, view);
    QFETCH(QJsonArray, items);
    QFETCH(QString, name);
    QFETCH(QStringList, texts);
    m_bed->session().server().route("GET", "/api/albums/a1",
                              fixtures::Reply::json(QJsonObject{{"album", QJsonObject{{"id", "a1"}, {"title", "Summer"}}},
                                                                {"items", items},
                                                                {"view", view}}));
    QObject context;
    // Opens the page the way the program does. It may not be there yet when the call returns,
    // hence the wait for top().
    launch(openPhotoAlbum(&context, u"a1"_s, u"Summer"_s));
    QTRY_VERIFY(top());
    QQuickItem *page = top();
    // Without a window and a size, the page's items would count as hidden and its views would have
    // no room to lay out their entries.
    page->setParentItem(m_window->contentItem());
    page->setSize(m_window->size());
    auto *state = page->property("screenState").value<AlbumScreenState *>();
    QVERIFY(state);
    QTRY_VERIFY(state->loaded());
    // The items can appear some time after the state is loaded, so their number is waited for
    // before their texts are read.
    QTRY_COMPARE(findAllNamed(page, name).size(), texts.size());
    QStringList shown;
    for (QQuickItem *item : findAllNamed(page, name)) {
        // The named item is either the text itself or a frame around it; in a frame the text is
        // the first child.
        QQuickItem *label = item->property("text").isValid() ? item : item->childItems().value(0);
        shown.append(label->property("text").toString());
    }
    QCOMPARE(shown, texts);
    QCOMPARE(fixtures::findItem(page, u"albumTitle"_s)->property("text").toString(), u"Summer"_s);
}

void TestPhotoAlbums::slideshowNeedsTwoPhotosAndShowsPhotosOnly()
{
    // One photo and one video: the video does not count towards the two photos a slideshow needs.
    m_bed->session().server().route("GET", "/api/albums/one",
                              fixtures::Reply::json(QJsonObject{{"album", QJsonObject{{"id", "one"}}},
                                                                {"items", QJsonArray{photo("p1"), video("v1")}}}));
    m_bed->session().server().route(
        "GET", "/api/albums/two",
        fixtures::Reply::json(QJsonObject{{"album", QJsonObject{{"id", "two"}}},
                                          {"items", QJsonArray{video("v1"), photo("p1"), video("v2"), photo("p2")}}}));
    QObject context;
    AlbumScreenState *one = loadAlbum(&context, u"one"_s);
    QVERIFY(!one->hasSlideshow());
    // Asking anyway must do nothing: no page is pushed.
    one->openSlideshow();
    QCOMPARE(Navigator::instance()->depth(), 0);

    AlbumScreenState *two = loadAlbum(&context, u"two"_s);
    QVERIFY(two->hasSlideshow());
    two->openSlideshow();
    QTRY_VERIFY(top());
    auto *viewer = top()->property("screenState").value<PhotoViewerState *>();
    QVERIFY(viewer);
    // The four entries v1, p1, v2, p2 come down to p1 and p2, and the index counts in this shorter
    // list.
    QCOMPARE(viewer->count(), 2);
    QCOMPARE(viewer->entries().at(0).id, u"p1"_s);
    QCOMPARE(viewer->entries().at(1).id, u"p2"_s);
    QCOMPARE(viewer->index(), 0);
    // A slideshow opens already running and with the overlay hidden; a photo opened by itself does
    // the opposite on both.
    QVERIFY(viewer->running());
    QVERIFY(!viewer->overlayShown());
}

void TestPhotoAlbums::aPhotoOpensTheViewerOverEveryEntry()
{
    m_bed->session().server().route(
        "GET", "/api/albums/a1",
        fixtures::Reply::json(QJsonObject{{"album", QJsonObject{{"id", "a1"}}},
                                          {"items", QJsonArray{photo("p1"), video("v1"), photo("p2"), photo("p3")}}}));
    QObject context;
    AlbumScreenState *state = loadAlbum(&context, u"a1"_s);
    // The number is a position among all the album's entries, videos included, so 2 means "p2".
    state->open(2);
    QTRY_VERIFY(top());
    auto *viewer = top()->property("screenState").value<PhotoViewerState *>();
    QVERIFY(viewer);
    // Unlike the slideshow, the viewer gets the video too. That keeps the album's index valid:
    // index 2 of 4 shows as "3 / 4", counted from one.
    QCOMPARE(viewer->count(), 4);
    QCOMPARE(viewer->index(), 2);
    QCOMPARE(viewer->position(), u"3 / 4"_s);
    QVERIFY(!viewer->running());
    QVERIFY(viewer->overlayShown());
    QCOMPARE(viewer->heading(), u"Photo p2"_s); // no date: the title
}

void TestPhotoAlbums::aVideoPlaysFromTheStartAsAHomeVideo()
{
    m_bed->session().server().route("GET", "/api/albums/a1",
                              fixtures::Reply::json(QJsonObject{{"album", QJsonObject{{"id", "a1"}}},
                                                                {"items", QJsonArray{photo("p1"), video("v1")}}}));
    QObject context;
    AlbumScreenState *state = loadAlbum(&context, u"a1"_s);
    state->open(1);
    QTRY_VERIFY(top());
    // The properties the player page receives: the picked entry, a start from the beginning, and
    // the mark of a home video.
    QCOMPARE(top()->property("itemId").toString(), u"v1"_s);
    QVERIFY(top()->property("fromStart").toBool());
    QVERIFY(top()->property("homeVideo").toBool());
    // The player, not the viewer.
    QVERIFY(qobject_cast<PlayerScreenState *>(top()->property("screenState").value<QObject *>()));
}

void TestPhotoAlbums::aLinkedAlbumComesFromTheLinkedServer()
{
    fixtures::FakeServer &server = m_bed->session().server();
    server.route("GET", "/api/federation/ls1/api/albums/a1",
                 fixtures::Reply::json(QJsonObject{{"album", QJsonObject{{"id", "a1"}}},
                                                   {"items", QJsonArray{photo("p1"), video("v1")}}}));
    server.route("GET", "/api/federation/ls1/api/photos/p1/view", pngReply());
    LinkedServer linked;
    linked.id = u"ls1"_s;
    linked.name = u"Cabin"_s;
    QObject context;
    // The scope on `context` makes the album state ask the linked server; what it opens has to
    // take the same scope along.
    ApiScope::set(&context, new PageScope(Api::linked(m_bed->session().api(), linked.id), linked, &context));
    AlbumScreenState *state = loadAlbum(&context, u"a1"_s);
    QVERIFY(state->loaded());

    // The full photo: from the linked server, with the header of its own
    // origin, and never through the artwork cache.
    state->open(0);
    QTRY_VERIFY(top());
    QQuickItem *page = top();
    // The opened page carries the scope itself, so its own requests go to the linked server too.
    QCOMPARE(linkedOf(page)->id, u"ls1"_s);
    page->setParentItem(m_window->contentItem());
    page->setSize(m_window->size());
    auto *viewer = page->property("screenState").value<PhotoViewerState *>();
    // A photo's source is an address for the image provider. What follows the prefix is the
    // provider's own request, which parse() takes apart again.
    const auto request = ImageProvider::parse(viewer->photoSource(0).mid(u"image://server/"_s.size()));
    QVERIFY(request);
    QCOMPARE(request->mode, ImageProvider::Mode::Direct);
    // The full address holds the session's server with the linked path, so the photo travels
    // through the signed-in server.
    QCOMPARE(request->address, m_bed->session().api()->baseUrl() + u"/api/federation/ls1/api/photos/p1/view"_s);
    QTRY_COMPARE(server.count("GET", "/api/federation/ls1/api/photos/p1/view"), 1);
    // The thumbnail that stands while the photo loads: from there too.
    QTRY_VERIFY(server.count("GET", "/api/federation/ls1/api/images/thumb/p/p1.png") >= 1);
    // Looks at the full photos among the recorded requests, which must carry the session's
    // authorization.
    for (const auto &recorded : server.requests()) {
        if (recorded.path.endsWith(u"/view"_s))
            QCOMPARE(recorded.header("authorization"), QByteArray("Bearer tok"));
    }
    // The same kind of path on another origin gets no headers, so the session's authorization is
    // not sent to a different host or port.
    QCOMPARE(ImageProvider::headersFor(m_bed->session().api().get(), QUrl(u"http://localhost:9/api/photos/p1/view"_s)),
             CachedNetworkImage::Headers());
    // The viewer has to be gone before the video is opened, or top() would find the viewer and the
    // wait below would end at once.
    Navigator::instance()->pop();
    fixtures::settle();

    // The video plays in the linked scope.
    state->open(1);
    QTRY_VERIFY(top());
    QCOMPARE(top()->property("itemId").toString(), u"v1"_s);
    QCOMPARE(linkedOf(top())->id, u"ls1"_s);
}

void TestPhotoAlbums::aPhotoThatFailsShowsItsThumbnail()
{
    fixtures::FakeServer &server = m_bed->session().server();
    server.route("GET", "/api/albums/a1",
                 fixtures::Reply::json(QJsonObject{{"album", QJsonObject{{"id", "a1"}}}, {"items", QJsonArray{photo("p1")}}}));
    // The full photo fails while its thumbnail is served, so the two images end in different
    // states.
    server.route("GET", "/api/photos/p1/view", fixtures::Reply::json(QJsonObject{{"error", "gone"}}, 404));
    server.route("GET", "/api/images/thumb/p/p1.png", pngReply());
    QObject context;
    AlbumScreenState *state = loadAlbum(&context, u"a1"_s);
    state->open(0);
    QTRY_VERIFY(top());
    QQuickItem *page = top();
    page->setParentItem(m_window->contentItem());
    page->setSize(m_window->size());
    // Both images must have been asked for before their end states mean anything; until then the
    // photo might merely be late.
    QTRY_COMPARE(server.count("GET", "/api/photos/p1/view"), 1);
    QTRY_COMPARE(server.count("GET", "/api/images/thumb/p/p1.png"), 1);
    QQuickItem *thumbnail = fixtures::findItem(page, u"photoThumbnail"_s);
    QVERIFY(thumbnail);
    QTRY_VERIFY(thumbnail->isVisible());
    // Visible is not enough: "ready" tells that the thumbnail has an image to show.
    QTRY_VERIFY(thumbnail->property("ready").toBool());
    QQuickItem *full = fixtures::findItem(page, u"fullPhoto"_s);
    QVERIFY(full);
    // The failed photo has to step aside, or it would lie over the thumbnail.
    QTRY_VERIFY(!full->isVisible());
}

// --- the viewer ---------------------------------------------------------------

void TestPhotoAlbums::slideshowWrapsAndArrowsStopAtTheEnds()
{
    // Set before the slideshow is started, and short enough for it to pass several entries within
    // the test.
    PhotoViewerState::slideshowInterval = 20ms;
    PhotoViewerState viewer;
    viewer.setEntries({entry("p1"), entry("p2"), entry("p3")});
    // Given before start(), which then begins on the last entry.
    viewer.setStartIndex(2);
    viewer.start();
    QCOMPARE(viewer.index(), 2);

    // At the end the key is still taken, so it returns true, but the index stays.
    QVERIFY(viewer.keyPressed(Qt::Key_Right, false));
    QCOMPARE(viewer.index(), 2);
    // With three entries 3 lies just past the end; an index out of range is ignored, as is -1
    // further down.
    viewer.go(3);
    QCOMPARE(viewer.index(), 2);
    // From 2 to 1 and then to 0. The second press is a repeat of a held key, which moves on here;
    // the OK keys ignore repeats.
    QVERIFY(viewer.keyPressed(Qt::Key_Left, false));
    QVERIFY(viewer.keyPressed(Qt::Key_Left, true));
    QCOMPARE(viewer.index(), 0);
    QVERIFY(viewer.keyPressed(Qt::Key_Left, false));
    QCOMPARE(viewer.index(), 0);
    viewer.go(-1);
    QCOMPARE(viewer.index(), 0);

    // From the last entry the slideshow goes on with the first.
    viewer.go(2);
    QSignalSpy moved(&viewer, &PhotoViewerState::indexChanged);
    viewer.toggleShow();
    QVERIFY(viewer.running());
    QTRY_COMPARE(viewer.index(), 0);
    QTRY_COMPARE(viewer.index(), 1);
    viewer.toggleShow();
    QVERIFY(!viewer.running());
    // The slideshow may have gone beyond 1 before it was stopped, so the index is read afresh
    // instead of assumed.
    const int index = viewer.index();
    // Waits four intervals, 80 ms, in which a timer still running would have moved the index.
    QVERIFY(fixtures::outlast(PhotoViewerState::slideshowInterval * 4));
    QCOMPARE(viewer.index(), index);
}

void TestPhotoAlbums::okKeysToggleOnKeyDownOnly()
{
    PhotoViewerState viewer;
    viewer.setEntries({entry("p1"), entry("p2")});
    viewer.start();
    // Where a viewer stands after start(): overlay shown, no slideshow. The steps below build on
    // it in order.
    QVERIFY(viewer.overlayShown());
    QVERIFY(!viewer.running());

    // Return starts the slideshow and hides the overlay with it.
    QVERIFY(viewer.keyPressed(Qt::Key_Return, false));
    QVERIFY(viewer.running());
    QVERIFY(!viewer.overlayShown());
    // A held key repeats: taken, and nothing more happens.
    QVERIFY(viewer.keyPressed(Qt::Key_Return, true));
    QVERIFY(viewer.keyPressed(Qt::Key_Return, true));
    // Two repeats would cancel each other out if both toggled, so the lines above also rely on
    // this: still running, after an odd first press.
    QVERIFY(viewer.running());
    // Space does the same as Return. Stopping does not bring the overlay back; that takes the Up
    // key.
    QVERIFY(viewer.keyPressed(Qt::Key_Space, false));
    QVERIFY(!viewer.running());
    QVERIFY(!viewer.overlayShown());

    // Up shows the overlay and Down hides it, without touching the slideshow.
    QVERIFY(viewer.keyPressed(Qt::Key_Up, false));
    QVERIFY(viewer.overlayShown());
    QVERIFY(viewer.keyPressed(Qt::Key_Down, false));
    QVERIFY(!viewer.overlayShown());
    QVERIFY(viewer.keyPressed(Qt::Key_Select, false));
    QVERIFY(viewer.running());
    // Keys the viewer does not use return false, which leaves Escape to whoever handles going
    // back.
    QVERIFY(!viewer.keyPressed(Qt::Key_A, false));
    QVERIFY(!viewer.keyPressed(Qt::Key_Escape, false));
}

ORVELO_TEST_MAIN(TestPhotoAlbums)
#include "test_photo_albums.moc"
