// The item page: its buttons, the extras' lines, the facts and chips, the
// body it shows for a series and a chosen season with the back rule, and
// its requests against the fake server (overlapping loads, the watch-list
// toggle and its refusal, playing a series' next episode).
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/navigator.h"
#include "core/nav/page_registry.h"
#include "core/nav/page_scope.h"
#include "core/nav/watched.h"
#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "kit/message_bar.h"
#include "l10n/l_en.h"
#include "l10n/l_nl.h"
#include "l10n/l_texts.h"
#include "kit/clock_text.h"
#include "library/item/item_rules.h"
#include "library/item/item_screen_state.h"
#include "main/app_main.h"
#include "shell/itemmenu/item_menu.h"
#include "page_test_bed.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>
#include <memory>

using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// The film most tests share, returned by value, so a test can fill in or change its own copy
// without touching another's.
MediaCard movie()
{
    MediaCard c = MediaCard::make(u"m1"_s, u"Movie"_s, u"Heat"_s);
    c.year = 1995;
    return c;
}

// Wraps a card as the loaded detail of an item. Everything but the card and the resume position
// keeps its default, so a test sets only the field it is about, such as following or inWatchlist.
ItemDetail detailOf(const MediaCard &item, double resume = 0)
{
    ItemDetail d;
    d.item = item;
    d.resumeSeconds = resume;
    return d;
}

// The requests for the item itself and its changes, without the rows'.
QList<fixtures::RecordedRequest> itemRequests(const fixtures::FakeServer &server)
{
    QList<fixtures::RecordedRequest> result;
    // The rows' requests run beside the item's own and may fall anywhere between them. Leaving
    // them out lets a test rely on positions, such as the change at 0 and the reload at 1.
    for (const fixtures::RecordedRequest &request : server.requests()) {
        if (!request.path.endsWith(u"/collections"_s) && !request.path.endsWith(u"/extras"_s))
            result.append(request);
    }
    return result;
}

// Flattens the button maps to strings, so one list comparison checks the order, keys, labels,
// first focus and accent together. A focused Play button becomes "play:Play*", an accented one on
// the watch list "watchlist:On watchlist!".
QStringList describe(const QVariantList &buttons)
{
    // "key:label" plus "*" for the first focus and "!" for the accent.
    QStringList result;
    for (const QVariant &button : buttons) {
        const QVariantMap b = button.toMap();
        result.append(b.value(u"key"_s).toString() + u':' + b.value(u"label"_s).toString()
                      + (b.value(u"focus"_s).toBool() ? u"*"_s : QString())
                      + (b.value(u"accent"_s).toBool() ? u"!"_s : QString()));
    }
    return result;
}

// The JSON form of a card as the fake server sends it, with just an id, type and title. It is the
// server-side counterpart of the cards built with MediaCard::make.
QJsonObject card(const QString &id, const QString &type, const QString &title)
{
    return QJsonObject{{u"id"_s, id}, {u"type"_s, type}, {u"title"_s, title}};
}

} // namespace

// All tests share one bed and one signed-in session, made in initTestCase. Qt Test runs init and
// cleanup around each data row as well as each plain test, so state reset there is fresh for every
// row. Routes on the fake server are not reset, so a test sets those it depends on.
class TestItemScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void buttons_data();
    void buttons();
    void listsIconColour_data();
    void listsIconColour();
    void extraLines_data();
    void extraLines();
    void clockText_data();
    void clockText();
    void factsAndTitleLines();
    void rowsFromTheServer();
    void extrasAreAskedOnceEvenWhenTheyFail_data();
    void extrasAreAskedOnceEvenWhenTheyFail();
    void aSeriesPageAndItsSeasons();
    void onlyTheNewestLoadIsApplied();
    void watchlistAndFollowToggles();
    void aRefusedToggleKeepsTheButton();
    void playingASeriesPlaysItsNextEpisode();
    void aFilmWithoutDetailsStillPlays();
    void castTilesOpenThePersonPage();

private:
    // Opens the real item page through the navigator and returns it. Tests that need no page build
    // an ItemScreenState directly instead.
    QQuickItem *pushItem(const QString &id, std::optional<MediaCard> hero = std::nullopt);

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    // Created in initTestCase rather than with the test object. Members are destroyed in reverse
    // order, so the bed and its session go before m_answers.
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    // A plain object registered as a host of the message bar, so the refusal test can read the
    // bar's state without a page that shows it.
    QObject m_barHost;
};

void TestItemScreen::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    MessageBar::instance().addHost(&m_barHost);
}

void TestItemScreen::init()
{
    // The locale, the watched state and the message bar are singletons that outlive a test. The
    // expected button labels and row titles are English, so the locale is set each time.
    LTexts::instance().setLocale(u"en"_s);
    Watched::instance().clear();
    MessageBar::instance().dismiss();
    // Forgets the recorded requests only, so that each test's counts start at zero.
    m_bed->session().server().clearRequests();
}

void TestItemScreen::cleanup()
{
    // Several tests wait for top() to become non-null as the sign that a page was opened. A page
    // left from an earlier test would meet that wait at once.
    fixtures::PageTestBed::popAll();
}

QQuickItem *TestItemScreen::pushItem(const QString &id, std::optional<MediaCard> hero)
{
    QVariantMap properties;
    // Without a hero the property is left out altogether, so the page keeps its own initial value
    // instead of being given an empty card.
    if (hero)
        properties.insert(u"hero"_s, QVariant::fromValue(*hero));
    properties.insert(u"itemId"_s, id);
    properties.insert(u"title"_s, u"x"_s);
    // The task is tracked and not waited for. The page must already be on the stack when push
    // returns, because top() is read straight after it.
    fixtures::track(Navigator::instance()->push(Navigator::Page::named(u"item"_s, properties), nullptr));
    return Navigator::instance()->top();
}

// Each row holds the inputs of itemButtons and the full expected list, in the form describe()
// gives. The order of the list is part of what is checked.
void TestItemScreen::buttons_data()
{
    QTest::addColumn<MediaCard>("current");
    QTest::addColumn<std::optional<ItemDetail>>("detail");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QStringList>("buttons");

    // With no detail yet, only Play can be offered: the other buttons first appear in the rows
    // that have one.
    QTest::newRow("before the detail") << movie() << std::optional<ItemDetail>() << false << false
                                       << QStringList{u"play:Play*"_s};
    // A position of 30 seconds is treated as not started: the label stays Play and there is no
    // button to play from the beginning.
    QTest::newRow("resume 30 is no resume")
        << movie() << std::optional(detailOf(movie(), 30)) << false << false
        << QStringList{u"play:Play*"_s, u"watchlist:Watchlist"_s, u"lists:Add to list"_s,
                       u"action:Mark as watched"_s, u"more:More options"_s};
    // 95 seconds is 1 minute and 35 seconds, shown as 1:35. A resume position also adds the button
    // for starting over, directly after Play.
    QTest::newRow("resume 95")
        << movie() << std::optional(detailOf(movie(), 95)) << false << false
        << QStringList{u"play:Resume from 1:35*"_s, u"fromStart:From the beginning"_s, u"watchlist:Watchlist"_s,
                       u"lists:Add to list"_s, u"action:Mark as watched"_s, u"more:More options"_s};
    // 3725 = 3600 + 2 × 60 + 5, so the label reads 1:02:05. Being an administrator adds Manage at
    // the very end and changes nothing before it.
    QTest::newRow("resume 3725, administrator")
        << movie() << std::optional(detailOf(movie(), 3725)) << false << true
        << QStringList{u"play:Resume from 1:02:05*"_s, u"fromStart:From the beginning"_s, u"watchlist:Watchlist"_s,
                       u"lists:Add to list"_s, u"action:Mark as watched"_s, u"more:More options"_s,
                       u"manage:Manage"_s};
    // A season has no Play button, so the first focus moves to the watch list, which is now first.
    // The watched action also gets its own label, as it covers all the episodes.
    MediaCard season = MediaCard::make(u"se1"_s, u"Season"_s, u"Season 1"_s);
    QTest::newRow("a season")
        << season << std::optional(detailOf(season)) << false << false
        << QStringList{u"watchlist:Watchlist*"_s, u"lists:Add to list"_s, u"follow:Follow"_s,
                       u"action:Mark all as watched"_s, u"more:More options"_s};
    // An episode has no watch-list, lists or options button. Following changes both the label and
    // the accent of the follow button.
    ItemDetail followed = detailOf(MediaCard::make(u"e1"_s, u"Episode"_s, u"Pilot"_s));
    followed.following = true;
    QTest::newRow("a followed episode")
        << followed.item << std::optional(followed) << false << false
        << QStringList{u"play:Play*"_s, u"follow:Following!"_s, u"action:Mark as watched"_s};
    // On a linked server the watch-list and lists buttons are gone, and Manage stays away even
    // though admin is true. Resuming and marking as watched remain.
    QTest::newRow("a linked movie in progress, administrator")
        << movie() << std::optional(detailOf(movie(), 95)) << true << true
        << QStringList{u"play:Resume from 1:35*"_s, u"fromStart:From the beginning"_s,
                       u"action:Mark as watched"_s, u"more:More options"_s};
    // Being on the watch list accents the watch-list button but not the lists button, although the
    // set of lists is not empty.
    ItemDetail listed = detailOf(movie());
    listed.inWatchlist = true;
    listed.lists = {u"watchlist"_s};
    QTest::newRow("on the watch list")
        << movie() << std::optional(listed) << false << false
        << QStringList{u"play:Play*"_s, u"watchlist:On watchlist!"_s, u"lists:Add to list"_s,
                       u"action:Mark as watched"_s, u"more:More options"_s};
}

void TestItemScreen::buttons()
{
    QFETCH(MediaCard, current);
    QFETCH(std::optional<ItemDetail>, detail);
    QFETCH(bool, linked);
    QFETCH(bool, admin);
    QFETCH(QStringList, buttons);
    QCOMPARE(describe(itemButtons(LEn::instance(), {.current = current, .detail = detail, .linked = linked,
                                                    .admin = admin})),
             buttons);
}

// The lists button is accented when the item is on a list besides the watch list. The rows fit a
// count: one list less one for the watch list leaves 0 and no accent, two less one leaves 1 and an
// accent, and one list without the watch list also counts as 1.
void TestItemScreen::listsIconColour_data()
{
    QTest::addColumn<bool>("inWatchlist");
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<bool>("accent");
    QTest::newRow("watch list only") << true << QStringList{u"w"_s} << false;
    QTest::newRow("watch list and one list") << true << QStringList{u"w"_s, u"a"_s} << true;
    QTest::newRow("one list only") << false << QStringList{u"a"_s} << true;
    QTest::newRow("none") << false << QStringList() << false;
}

void TestItemScreen::listsIconColour()
{
    QFETCH(bool, inWatchlist);
    QFETCH(QStringList, lists);
    QFETCH(bool, accent);
    ItemDetail detail = detailOf(movie());
    detail.inWatchlist = inWatchlist;
    detail.lists = QSet<QString>(lists.begin(), lists.end());
    // Only the lists button matters here, so the others are passed over by key and their accents
    // are left to the buttons test.
    for (const QVariant &button : itemButtons(LEn::instance(), {.current = movie(), .detail = detail})) {
        if (button.toMap().value(u"key"_s) == u"lists"_s)
            QCOMPARE(button.toMap().value(u"accent"_s).toBool(), accent);
    }
}

// The line is the label of the kind, followed by a dot and the clock text if there is a duration.
// Both languages are made from the same JSON, so a row also shows what is translated.
void TestItemScreen::extraLines_data()
{
    QTest::addColumn<QJsonObject>("extra");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("dutch");
    // The id is a number here and a string in the other rows, so that extraLines can check both
    // forms.
    QTest::newRow("behind the scenes with duration")
        << QJsonObject{{u"id"_s, 7}, {u"kind"_s, u"BehindTheScenes"_s}, {u"duration"_s, 3725}}
        << "Behind the scenes · 1:02:05" << "Achter de schermen · 1:02:05";
    QTest::newRow("without duration") << QJsonObject{{u"id"_s, u"x"_s}, {u"kind"_s, u"BehindTheScenes"_s}}
                                      << "Behind the scenes" << "Achter de schermen";
    // A kind that is not known falls back to the general label, and the duration is still added:
    // 95 seconds gives 1:35.
    QTest::newRow("unknown kind") << QJsonObject{{u"id"_s, u"x"_s}, {u"kind"_s, u"Blooper"_s}, {u"duration"_s, 95}}
                                  << "Extra · 1:35" << "Extra · 1:35";
    QTest::newRow("short, kind compared exactly")
        << QJsonObject{{u"id"_s, u"x"_s}, {u"kind"_s, u"Short"_s}} << "Short film" << "Korte film";
    // The kind is matched with its exact case, so "trailer" is not "Trailer" and gets the general
    // label.
    QTest::newRow("lower case kind") << QJsonObject{{u"id"_s, u"x"_s}, {u"kind"_s, u"trailer"_s}} << "Extra"
                                     << "Extra";
}

void TestItemScreen::extraLines()
{
    QFETCH(QJsonObject, extra);
    QFETCH(QString, english);
    QFETCH(QString, dutch);
    const MediaCard en = extraCard(LEn::instance(), extra);
    QCOMPARE(en.subtitle, std::optional(english));
    QCOMPARE(extraCard(LNl::instance(), extra).subtitle, std::optional(dutch));
    QCOMPARE(en.type, u"Extra"_s);
    // The card's id is always text, so the number 7 must come out as "7". The expected value uses
    // the same conversion as JSON ids elsewhere, with an empty string when there is no text form.
    QCOMPARE(en.id, JsonReader::textForm(extra.value(u"id"_s)).value_or(QString()));
}

// Hours show only from 3600 seconds on, and the minutes get two digits only when hours stand
// before them.
void TestItemScreen::clockText_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("95") << 95.0 << "1:35";
    QTest::newRow("3725") << 3725.0 << "1:02:05";
    // Rounding must come before the split into minutes and seconds: 59.5 becomes 60, which is
    // 1:00. Rounding the seconds part afterwards would give 0:60.
    QTest::newRow("a half second rounds up") << 59.5 << "1:00";
    QTest::newRow("zero") << 0.0 << "0:00";
    QTest::newRow("ten hours") << 36000.0 << "10:00:00";
}

void TestItemScreen::clockText()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    // The leading colons are needed: inside the class, the name clockText means this test slot,
    // which hides the free function under test.
    QCOMPARE(::clockText(seconds), text);
}

void TestItemScreen::factsAndTitleLines()
{
    // The facts have a fixed order that does not follow the assignments here. The rating is
    // written with one decimal, so 7 becomes 7.0, and only the first three genres are kept, so
    // Action drops out.
    MediaCard c = movie();
    c.rating = 7;
    c.runtimeMinutes = 170;
    c.contentRating = u"16"_s;
    c.genres = {u"Crime"_s, u"Drama"_s, u"Thriller"_s, u"Action"_s};
    QCOMPARE(itemFacts(LEn::instance(), c), u"1995  ·  16  ·  170 min  ·  ★ 7.0  ·  Crime  ·  Drama  ·  Thriller"_s);
    // Facts that are not set leave no gap and no doubled separator: just the year and the one
    // genre remain.
    MediaCard plain = MediaCard::make(u"m2"_s, u"Movie"_s, u"x"_s);
    plain.year = 2001;
    plain.genres = {u"Drama"_s};
    QCOMPARE(itemFacts(LEn::instance(), plain), u"2001  ·  Drama"_s);

    MediaCard episode = MediaCard::make(u"e1"_s, u"Episode"_s, u"Pilot"_s);
    episode.showTitle = u"Night Shift"_s;
    QCOMPARE(episodeLine(episode), std::optional(u"Night Shift · "_s));
    // With both numbers set, each is padded to two digits, so season 1 and episode 2 read S01 and
    // E02.
    episode.season = 1;
    episode.episode = 2;
    QCOMPARE(episodeLine(episode), std::optional(u"Night Shift · S01 · E02"_s));
    QCOMPARE(episodeLine(movie()), std::nullopt);

    // A repeated label is dropped, and the first occurrence decides the order.
    QCOMPARE(distinctLabels({u"4K · HEVC"_s, u"1080p"_s, u"4K · HEVC"_s}), (QStringList{u"4K · HEVC"_s, u"1080p"_s}));

    // A season without a title is named from its number in the language asked for, here Dutch,
    // while its poster is kept. The episode already has a title and must come through unchanged.
    MediaCard untitled = MediaCard::make(u"se2"_s, u"Season"_s, QString());
    untitled.season = 2;
    untitled.poster = u"/poster/se2.png"_s;
    const QList<MediaCard> children = childCards(LNl::instance(), {untitled, episode});
    QCOMPARE(children.at(0).title, u"Seizoen 2"_s);
    QCOMPARE(children.at(0).poster, untitled.poster);
    QCOMPARE(children.at(1), episode);
}

void TestItemScreen::rowsFromTheServer()
{
    fixtures::FakeServer &server = m_bed->session().server();
    // Two files of the same height: the page must show one 1080p chip for them, not two.
    QJsonObject detail{{u"item"_s, card(u"m1"_s, u"Movie"_s, u"Heat"_s)},
                       {u"files"_s, QJsonArray{QJsonObject{{u"height"_s, 1080}}, QJsonObject{{u"height"_s, 1080}}}}};
    server.route("GET", "/api/items/m1", Reply::json(detail));
    // The collection without items must not become a row. If it did, the wait below would be for
    // four rows, not three.
    server.route("GET", "/api/items/m1/collections",
                 Reply::json(QJsonArray{QJsonObject{{u"name"_s, u"Empty"_s}, {u"items"_s, QJsonArray{}}},
                                        QJsonObject{{u"name"_s, u"Saga"_s},
                                                    {u"items"_s, QJsonArray{card(u"m2"_s, u"Movie"_s, u"Two"_s)}}}}));
    // This one answer feeds two rows, the local extras and the similar titles. Of its two
    // trailers, the first, t1, must become the page's trailer; the interview before it is passed
    // over.
    server.route("GET", "/api/items/m1/extras",
                 Reply::json(QJsonObject{
                     {u"local"_s, QJsonArray{QJsonObject{{u"id"_s, 5}, {u"kind"_s, u"Interview"_s}},
                                             QJsonObject{{u"id"_s, u"t1"_s}, {u"kind"_s, u"Trailer"_s}},
                                             QJsonObject{{u"id"_s, u"t2"_s}, {u"kind"_s, u"Trailer"_s}}}},
                     {u"moreLikeThis"_s, QJsonArray{card(u"m3"_s, u"Movie"_s, u"Three"_s)}}}));
    // The state is used without a page. The item's id is set before start(), which sends the first
    // requests.
    ItemScreenState state;
    state.setItemId(u"m1"_s);
    state.start();
    // The collections and the extras come in separate answers that may arrive in either order, so
    // the test waits for the final number of rows before it looks at them.
    QTRY_COMPARE(state.tailRows().size(), 3);
    QStringList titles;
    for (const QVariant &row : state.tailRows())
        titles.append(row.toMap().value(u"title"_s).toString());
    // The order of the rows is fixed, whatever answer came first: the collection stands between
    // the two rows that come from the extras answer.
    QCOMPARE(titles, (QStringList{u"Extras"_s, u"Part of Saga"_s, u"More like this"_s}));
    QCOMPARE(state.trailerId(), u"t1"_s);
    QCOMPARE(state.fileChips(), QStringList{u"1080p"_s});

    // A reload asks for the collections again only while none came, and
    // for the extras never again.
    fixtures::wait(state.reload());
    // Counting is only meaningful once no answer is outstanding; a request still under way could
    // otherwise be missed.
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(server.count("GET", "/api/items/m1/extras"), 1);
    QCOMPARE(server.count("GET", "/api/items/m1/collections"), 1);
}

// Three ways to fail: a server error, an item that is not found, and a successful status whose
// "local" is a string where a list belongs.
void TestItemScreen::extrasAreAskedOnceEvenWhenTheyFail_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("refused") << 500 << QByteArray(R"({"error":"boom"})");
    QTest::newRow("not found") << 404 << QByteArray(R"({"error":"not_found"})");
    QTest::newRow("malformed") << 200 << QByteArray(R"({"local":"none"})");
}

void TestItemScreen::extrasAreAskedOnceEvenWhenTheyFail()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    fixtures::FakeServer &server = m_bed->session().server();
    server.route("GET", "/api/items/m1",
                 Reply::json(QJsonObject{{u"item"_s, card(u"m1"_s, u"Movie"_s, u"Heat"_s)}}));
    // No collections, so that a row in the check at the end could only have come from the extras.
    server.route("GET", "/api/items/m1/collections", Reply::json(QJsonArray{}));
    server.route("GET", "/api/items/m1/extras", Reply::rawJson(answer, status));
    ItemScreenState state;
    state.setItemId(u"m1"_s);
    state.start();
    QTRY_COMPARE(server.count("GET", "/api/items/m1/extras"), 1);
    QTRY_VERIFY(state.detailLoaded());
    // Reloads (a watched change, the page coming back) never ask again.
    fixtures::wait(state.reload());
    fixtures::wait(state.reload());
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(server.count("GET", "/api/items/m1/extras"), 1);
    // One load from start() and one from each of the two reloads. This proves the reloads did run,
    // so the single request for the extras means something.
    QCOMPARE(server.count("GET", "/api/items/m1"), 3);
    QVERIFY(state.tailRows().isEmpty());
    // Extras that fail leave their rows out, but they do not count as an error of the page.
    QCOMPARE(state.error(), QString());
}

void TestItemScreen::aSeriesPageAndItsSeasons()
{
    fixtures::FakeServer &server = m_bed->session().server();
    const QJsonObject show{
        {u"item"_s, card(u"sh1"_s, u"Show"_s, u"Night Shift"_s)},
        {u"children"_s, QJsonArray{QJsonObject{{u"id"_s, u"se1"_s}, {u"season"_s, 1}, {u"episodes"_s, 2}},
                                   QJsonObject{{u"id"_s, u"se2"_s}, {u"season"_s, 2}, {u"episodes"_s, 1}}}}};
    // The delay of 150 ms keeps the detail away long enough for the checks below to see the page
    // with only its hero card.
    server.route("GET", "/api/items/sh1", Reply::json(show).delay(150));
    server.route("GET", "/api/items/se2",
                 Reply::json(QJsonObject{{u"item"_s, card(u"se2"_s, u"Season"_s, QString())},
                                         {u"children"_s, QJsonArray{card(u"e1"_s, u"Episode"_s, u"One"_s)}}}));
    QQuickItem *page = pushItem(u"sh1"_s, MediaCard::make(u"sh1"_s, u"Show"_s, u"Night Shift"_s));
    QVERIFY(page);
    auto *state = page->findChild<ItemScreenState *>();
    QVERIFY(state);
    // The tile's card first, with no play button.
    QCOMPARE(state->body(), u"item"_s);
    QVERIFY(!describe(state->buttons()).join(u' ').contains(u"play:"_s));
    QTRY_COMPARE(state->body(), u"show"_s);
    QVERIFY(page->findChild<QQuickItem *>(u"showHeader"_s));
    // Two seasons give three tabs, one more than there are seasons.
    QCOMPARE(state->tabs().size(), 3);

    // Taken before the season is chosen: choosing one changes the body within the same page and
    // must not add to the stack.
    const int depth = Navigator::instance()->depth();
    state->selectSeason(u"se2"_s);
    QCOMPARE(state->body(), u"season"_s);
    QTRY_VERIFY(page->findChild<QQuickItem *>(u"seasonView"_s));
    // The show's answer lists its seasons without their episodes, so choosing one asks for that
    // season's own item.
    QTRY_COMPARE(server.count("GET", "/api/items/se2"), 1);
    // Back shows the overview with the season's tile focused, a second
    // Back leaves.
    QVERIFY(!Navigator::instance()->goBack());
    // The navigator reported that no page was left, because the page used Back itself. An empty
    // season stands for the overview.
    QCOMPARE(state->season(), QString());
    QCOMPARE(state->body(), u"show"_s);
    QQuickItem *tile = fixtures::findItem(page, u"seasonTile-se2"_s);
    QVERIFY(tile);
    // hasFocus() looks at the focus within the item's scope, so it does not need an active window.
    // It is checked without waiting, so the focus must move as part of going back.
    QVERIFY(tile->hasFocus());
    QCOMPARE(Navigator::instance()->depth(), depth);
    QVERIFY(Navigator::instance()->goBack());
    QCOMPARE(Navigator::instance()->depth(), depth - 1);
}

void TestItemScreen::onlyTheNewestLoadIsApplied()
{
    // Shared with the routes, which outlive the test.
    const auto calls = std::make_shared<int>(0);
    // The first answer is held back and says false (1 > 1), the later ones say true (2 > 1). The
    // watch-list flag therefore tells which of the two answers the state has applied.
    m_bed->session().server().route("GET", "/api/items/m1", [calls](const fixtures::RecordedRequest &) {
        ++*calls;
        QJsonObject detail{{u"item"_s, card(u"m1"_s, u"Movie"_s, u"Heat"_s)}, {u"inWatchlist"_s, *calls > 1}};
        return *calls == 1 ? Reply::json(detail).hold() : Reply::json(detail);
    });
    ItemScreenState state;
    state.setItemId(u"m1"_s);
    state.start();
    // The first load has reached the server before the second is sent (the
    // two go over connections of their own and could arrive in either order).
    QTRY_COMPARE(*calls, 1);
    // This finishes while the first answer is still held, so a reload does not queue behind an
    // older load.
    fixtures::wait(state.reload());
    QVERIFY(state.itemDetail()->inWatchlist);
    // The first answer comes last.
    m_bed->session().server().releaseHeld();
    // Without this wait, the last check could run before the late answer arrived and would pass
    // without testing anything.
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(*calls, 2);
    QVERIFY(state.itemDetail()->inWatchlist);
}

void TestItemScreen::watchlistAndFollowToggles()
{
    fixtures::FakeServer &server = m_bed->session().server();
    // Shared with the routes, which outlive the test.
    const auto listed = std::make_shared<bool>(false);
    // The answer reads the shared flag at the time of each request, so a reload shows what the
    // last PUT or DELETE did. Following is fixed at true, which makes the follow toggle below a
    // removal.
    server.route("GET", "/api/items/sh1", [listed](const fixtures::RecordedRequest &) {
        return Reply::json(QJsonObject{{u"item"_s, card(u"sh1"_s, u"Show"_s, u"Night Shift"_s)},
                                       {u"inWatchlist"_s, *listed}, {u"following"_s, true}});
    });
    server.route("PUT", "/api/watchlist/sh1", [listed](const fixtures::RecordedRequest &) {
        *listed = true;
        return Reply::json(QJsonObject{});
    });
    server.route("DELETE", "/api/watchlist/sh1", [listed](const fixtures::RecordedRequest &) {
        *listed = false;
        return Reply::empty();
    });
    server.route("DELETE", "/api/items/sh1/follow", Reply::empty());
    ItemScreenState state;
    state.setItemId(u"sh1"_s);
    state.start();
    QTRY_VERIFY(state.detailLoaded());

    // Drops the requests of the first load, so that position 0 is the toggle itself.
    server.clearRequests();
    fixtures::wait(state.toggleWatchlist());
    QCOMPARE(itemRequests(server).at(0).method, u"PUT"_s);
    QCOMPARE(itemRequests(server).at(0).body, QByteArray("{}"));
    QCOMPARE(itemRequests(server).at(1).path, u"/api/items/sh1"_s); // then reloads
    QVERIFY(state.itemDetail()->inWatchlist);
    // The direction comes from the detail that the first toggle reloaded: the item is now on the
    // list, so the same call sends a DELETE.
    fixtures::wait(state.toggleWatchlist());
    QCOMPARE(server.count("DELETE", "/api/watchlist/sh1"), 1);
    QVERIFY(!state.itemDetail()->inWatchlist);

    server.clearRequests();
    fixtures::wait(state.toggleFollow());
    QCOMPARE(itemRequests(server).at(0).method, u"DELETE"_s);
    QCOMPARE(itemRequests(server).at(0).path, u"/api/items/sh1/follow"_s);
    // A follow change is also followed by exactly one reload, just like the watch list.
    QCOMPARE(server.count("GET", "/api/items/sh1"), 1);
}

void TestItemScreen::aRefusedToggleKeepsTheButton()
{
    fixtures::FakeServer &server = m_bed->session().server();
    server.route("GET", "/api/items/m1", Reply::json(QJsonObject{{u"item"_s, card(u"m1"_s, u"Movie"_s, u"Heat"_s)}}));
    server.route("PUT", "/api/watchlist/m1", Reply::json(QJsonObject{{u"error"_s, u"forbidden"_s}}, 403));
    ItemScreenState state;
    state.setItemId(u"m1"_s);
    state.start();
    QTRY_VERIFY(state.detailLoaded());
    server.clearRequests();
    fixtures::wait(state.toggleWatchlist());
    // A refused change is not followed by a reload; the detail already held stays as it was.
    QCOMPARE(server.count("GET", "/api/items/m1"), 0);
    QVERIFY(!state.itemDetail()->inWatchlist);
    // The match is on the whole string, so it also proves that the button has neither the accent
    // nor the other label.
    QVERIFY(describe(state.buttons()).contains(u"watchlist:Watchlist"_s));
    QVERIFY(MessageBar::instance().shown());
    QVERIFY(!MessageBar::instance().text().isEmpty());
}

void TestItemScreen::playingASeriesPlaysItsNextEpisode()
{
    fixtures::FakeServer &server = m_bed->session().server();
    const QJsonObject next = card(u"e5"_s, u"Episode"_s, u"Five"_s);
    // The next episode comes with the show's detail, so the detail must be loaded before play()
    // can choose it.
    server.route("GET", "/api/items/sh1",
                 Reply::json(QJsonObject{{u"item"_s, card(u"sh1"_s, u"Show"_s, u"Night Shift"_s)}, {u"next"_s, next}}));
    ItemScreenState state;
    state.setItemId(u"sh1"_s);
    state.start();
    QTRY_VERIFY(state.detailLoaded());
    // Tracked and not waited for: play() ends only after the player page is closed, so waiting
    // here would block the pop further down.
    auto played = fixtures::track(state.play(false));
    QTRY_VERIFY(Navigator::instance()->top());
    // The player gets the episode's id, e5, and not the id of the show whose page it was started
    // from.
    QCOMPARE(Navigator::instance()->top()->property("itemId").toString(), u"e5"_s);
    // Cleared while the player is open, so the one request counted afterwards can only be the
    // reload that follows its closing.
    server.clearRequests();
    QVERIFY(Navigator::instance()->pop());
    QTRY_VERIFY(played->done);
    QCOMPARE(server.count("GET", "/api/items/sh1"), 1); // reloaded after the player

    // Without a next episode nothing plays.
    server.route("GET", "/api/items/sh1",
                 Reply::json(QJsonObject{{u"item"_s, card(u"sh1"_s, u"Show"_s, u"Night Shift"_s)}}));
    // The state still holds the old detail with e5; it needs this reload to learn that there is no
    // next episode. After that play() can be waited for, since it opens no page that would have to
    // be closed.
    fixtures::wait(state.reload());
    fixtures::wait(state.play(false));
    QVERIFY(!Navigator::instance()->top());
}

void TestItemScreen::aFilmWithoutDetailsStillPlays()
{
    // The details fail; the card the page came with is what Play plays.
    m_bed->session().server().route("GET", "/api/items/m9", Reply::json(QJsonObject{{u"error"_s, u"not_found"_s}}, 404));
    ItemScreenState state;
    // The hero is the only source of a card here, because the detail request is answered with 404.
    state.setHero(MediaCard::fromJson(card(u"m9"_s, u"Movie"_s, u"Heat"_s)));
    state.setItemId(u"m9"_s);
    state.start();
    QTRY_VERIFY(!state.error().isEmpty() || m_bed->session().server().count("GET", "/api/items/m9") == 1);
    auto played = fixtures::track(state.play(false));
    QTRY_VERIFY(Navigator::instance()->top());
    // The id can only come from the hero card, so a failed detail does not stop the film from
    // being played.
    QCOMPARE(Navigator::instance()->top()->property("itemId").toString(), u"m9"_s);
    QVERIFY(Navigator::instance()->pop());
    QTRY_VERIFY(played->done);
}

void TestItemScreen::castTilesOpenThePersonPage()
{
    // The person page of this test: it keeps what it was given.
    QTemporaryDir dir;
    // The page's file lives in the temporary directory, which is removed when dir goes out of
    // scope. Both must last until the navigator has loaded the page.
    QFile file(dir.filePath(u"Person.qml"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A var property takes any value, so this small page can hold the cast member without knowing
    // its type.
    file.write("import QtQuick\nItem { property var member }\n");
    // Closing writes out the buffered text, so the file is complete before the QML engine reads
    // it.
    file.close();
    PageRegistry::instance()->add(u"person"_s, QUrl::fromLocalFile(file.fileName()));
    fixtures::FakeServer &server = m_bed->session().server();
    // Requests for a linked server go through the user's own server, with the linked server's id
    // in front of the usual path. Only this path is set up with a cast, so finding one proves that
    // the scope was used.
    server.route("GET", "/api/federation/ls1/api/items/m1",
                 Reply::json(QJsonObject{{u"item"_s, card(u"m1"_s, u"Movie"_s, u"Heat"_s)},
                                         {u"cast"_s, QJsonArray{QJsonObject{{u"id"_s, 9}, {u"name"_s, u"Al"_s}}}}}));
    LinkedServer linked;
    linked.id = u"ls1"_s;
    linked.name = u"Cabin"_s;
    QObject scoped;
    // The scope is attached to a plain object, which takes the place of a page. The state is
    // created as its child below and so works with the linked server's Api instead of the
    // session's own.
    ApiScope::set(&scoped, new PageScope(Api::linked(m_bed->session().api(), linked.id), linked, &scoped));
    auto *state = new ItemScreenState(&scoped);
    state->setItemId(u"m1"_s);
    state->start();
    QTRY_VERIFY(state->detailLoaded());
    QCOMPARE(state->linkedLabel(), u"On Cabin"_s);
    state->openCast(0);
    QTRY_VERIFY(Navigator::instance()->top());
    // The person page must keep the linked scope, or its own requests would go to the wrong
    // server.
    QCOMPARE(linkedOf(Navigator::instance()->top())->id, u"ls1"_s);
    // The member travels as a whole CastMember value through the var property and is read back as
    // the same type.
    QCOMPARE(Navigator::instance()->top()->property("member").value<CastMember>().name, u"Al"_s);
}

// Supplies the program's entry point for this class. The class is declared in a .cpp file, so its
// meta-object code has to be included at the end, after the declaration.
ORVELO_TEST_MAIN(TestItemScreen)
#include "test_item_screen.moc"
