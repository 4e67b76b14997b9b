// The item menu: which actions a card offers and their labels in both
// languages, the sheet's title, running the chosen action against the fake
// server, and the question before a whole season is marked.
#include "test_program.h"
#include "core/nav/dialog_service.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/nav/watched.h"
#include "core/net/api.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "l10n/l_en.h"
#include "l10n/l_nl.h"
#include "l10n/l_texts.h"
#include "main/app_main.h"
#include "scripted_dialogs.h"
#include "shell/itemmenu/item_menu.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// Fills only the fields the menu tests read; the rest keep their defaults. The type is stored as
// written, so rows can pass "episode" or "MOVIE" to try other letter case.
MediaCard card(const QString &id, const QString &type, double progress = 0, bool watched = false)
{
    MediaCard c;
    c.id = id;
    c.type = type;
    c.title = u"Title"_s;
    c.progress = progress;
    c.watched = watched;
    return c;
}

// Takes the card by value, so the caller's card stays as it was. The series id is what lets an
// episode or season row expect "Go to the series".
MediaCard withShow(MediaCard c, const QString &showId)
{
    c.showId = showId;
    return c;
}

// How an override is set before the case runs.
enum class Override { None, Watched, Unwatched };

} // namespace

// Lets addColumn and QFETCH carry an Override in a data table. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Override)

class TestItemMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs initTestCase once, then init and cleanup around each test function and each of
    // its data rows. A slot ending in _data fills the table for the slot it is named after.
    void initTestCase();
    void init();
    void cleanup();
    void actionsAndLabels_data();
    void actionsAndLabels();
    void sheetTitles_data();
    void sheetTitles();
    void theMenuRunsTheChosenAction();
    void aClosedSheetOrAGoneOpenerRunsNothing();
    void aCoveredPageRunsNothing();
    void seasonQuestion_data();
    void seasonQuestion();
    void markingASeasonAsksFirst();
    void aRefusedMarkShowsTheErrorAndKeepsNoOverride();

private:
    void setOverride(const QString &id, Override how);

    // Shared by all cases. Routes added by one case stay in place for the later ones, because init
    // clears the recorded requests and not the routes.
    std::unique_ptr<fixtures::SignedInSession> m_session;
    QObject m_barHost;
};

void TestItemMenu::initTestCase()
{
    m_session = std::make_unique<fixtures::SignedInSession>(
        fixtures::SessionOptions{.start = fixtures::SessionStart::Attached, .instance = true});
    // The routes that several cases use without adding their own. An empty JSON object is all the
    // success these calls need.
    for (const char *path : {"/api/items/m1/watched", "/api/items/s2/watched", "/api/items/m1/hide-continue"})
        m_session->server().route("POST", QString::fromLatin1(path), Reply::json(QJsonObject{}));
    // Apart from the loop because adding to the watchlist is a PUT.
    m_session->server().route("PUT", "/api/watchlist/m1", Reply::json(QJsonObject{}));
    MessageBar::instance().addHost(&m_barHost);
}

// Puts back the process-wide state that outlives a case. Without it, the override that one row
// sets on m1 would change the actions of the next case that uses m1, and checks such as "no
// requests" would count those of earlier cases.
void TestItemMenu::init()
{
    LTexts::instance().setLocale(u"en"_s);
    Watched::instance().clear();
    MessageBar::instance().dismiss();
    m_session->server().clearRequests();
}

// A failed QCOMPARE or QVERIFY leaves the test function at once, so a case that switched to Dutch
// may never switch back itself. cleanup still runs then.
void TestItemMenu::cleanup()
{
    LTexts::instance().setLocale(u"en"_s);
}

// Sets the override through the same call the app uses, so it needs a route that accepts the mark
// and waits for the answer. It leaves a POST in the server's record, which a caller that counts
// requests has to clear first.
void TestItemMenu::setOverride(const QString &id, Override how)
{
    if (how == Override::None)
        return;
    m_session->server().route("POST", u"/api/items/"_s + id + u"/watched"_s, Reply::json(QJsonObject{}));
    fixtures::wait(Watched::instance().set(m_session->api(), id, how == Override::Watched));
}

// Each row gives a card, the state around it and the expected labels in display order. The values
// must follow the order of the columns, and both lists must name the same actions.
void TestItemMenu::actionsAndLabels_data()
{
    QTest::addColumn<MediaCard>("card");
    QTest::addColumn<Override>("override");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("resumable");
    QTest::addColumn<QStringList>("english");
    QTest::addColumn<QStringList>("dutch");

    // With no progress and no watched flag there is nothing to undo, so only one of the two marks
    // is offered.
    QTest::newRow("unwatched movie without progress")
        << card(u"m1"_s, u"Movie"_s) << Override::None << false << false
        << QStringList{"Mark as watched", "Go to the movie", "Add to watchlist"}
        << QStringList{"Markeer als bekeken", "Ga naar de film", "Op kijklijst zetten"};
    // The same details action is called "Details" for an episode and "Go to the movie" for a
    // movie. An episode gets no watchlist action.
    QTest::newRow("watched episode with its series")
        << withShow(card(u"e1"_s, u"Episode"_s, 0, true), u"sh1"_s) << Override::None << false << false
        << QStringList{"Mark as unwatched", "Details", "Go to the series"}
        << QStringList{"Markeer als niet bekeken", "Details", "Ga naar de serie"};
    // Progress of 0.4 lies between unwatched and watched, so both marks are offered, and the movie
    // can be taken off Continue watching.
    QTest::newRow("movie with progress")
        << card(u"m1"_s, u"Movie"_s, 0.4) << Override::None << false << false
        << QStringList{"Mark as watched", "Mark as unwatched", "Go to the movie", "Add to watchlist",
                       "Remove from Continue watching"}
        << QStringList{"Markeer als bekeken", "Markeer als niet bekeken", "Ga naar de film", "Op kijklijst zetten",
                       "Verwijderen uit Verder kijken"};
    // A series gets both marks even with no progress and no watched flag on its card, and its
    // labels speak of "all".
    QTest::newRow("unwatched series")
        << card(u"sh1"_s, u"Show"_s) << Override::None << false << false
        << QStringList{"Mark all as watched", "Mark all as unwatched", "Go to the series", "Add to watchlist"}
        << QStringList{"Alles markeren als bekeken", "Alles markeren als niet bekeken", "Ga naar de serie",
                       "Op kijklijst zetten"};
    // The same card as "movie with progress": a linked server takes away only the watchlist
    // action, and hiding from Continue watching stays.
    QTest::newRow("movie on a linked server")
        << card(u"m1"_s, u"Movie"_s, 0.4) << Override::None << true << false
        << QStringList{"Mark as watched", "Mark as unwatched", "Go to the movie", "Remove from Continue watching"}
        << QStringList{"Markeer als bekeken", "Markeer als niet bekeken", "Ga naar de film",
                       "Verwijderen uit Verder kijken"};
    QTest::newRow("series on a linked server")
        << card(u"sh1"_s, u"Show"_s) << Override::None << true << false
        << QStringList{"Mark all as watched", "Mark all as unwatched", "Go to the series"}
        << QStringList{"Alles markeren als bekeken", "Alles markeren als niet bekeken", "Ga naar de serie"};
    QTest::newRow("season with its series")
        << withShow(card(u"s2"_s, u"Season"_s), u"sh1"_s) << Override::None << false << false
        << QStringList{"Mark all as watched", "Mark all as unwatched", "Details", "Go to the series"}
        << QStringList{"Alles markeren als bekeken", "Alles markeren als niet bekeken", "Details",
                       "Ga naar de serie"};
    // The resumable flag brings the second mark although progress is 0, but it does not add
    // "Remove from Continue watching". The lower-case type still gets the labels of an episode.
    QTest::newRow("resumable episode in lower case")
        << withShow(card(u"e1"_s, u"episode"_s), u"sh1"_s) << Override::None << false << true
        << QStringList{"Mark as watched", "Mark as unwatched", "Details", "Go to the series"}
        << QStringList{"Markeer als bekeken", "Markeer als niet bekeken", "Details", "Ga naar de serie"};
    // The override wins over the card's progress of 0.4: both "Mark as unwatched" and "Remove from
    // Continue watching" go away.
    QTest::newRow("movie with progress marked unwatched here")
        << card(u"m1"_s, u"Movie"_s, 0.4) << Override::Unwatched << false << false
        << QStringList{"Mark as watched", "Go to the movie", "Add to watchlist"}
        << QStringList{"Markeer als bekeken", "Ga naar de film", "Op kijklijst zetten"};
    // The override also wins over the card's own watched flag, which is false here. The upper-case
    // type is still labelled as a movie.
    QTest::newRow("unwatched movie with progress marked watched here")
        << card(u"m1"_s, u"MOVIE"_s, 0.4) << Override::Watched << false << false
        << QStringList{"Mark as unwatched", "Go to the movie", "Add to watchlist"}
        << QStringList{"Markeer als niet bekeken", "Ga naar de film", "Op kijklijst zetten"};
}

// Checks each row twice: on the list that itemActions returns, and on the sheet that showItemMenu
// really opens.
void TestItemMenu::actionsAndLabels()
{
    QFETCH(MediaCard, card);
    QFETCH(Override, override);
    QFETCH(bool, linked);
    QFETCH(bool, resumable);
    QFETCH(QStringList, english);
    QFETCH(QStringList, dutch);
    // Has to come before itemActions, which takes the override into account.
    setOverride(card.id, override);

    const QList<ItemAction> actions = itemActions(card, linked, resumable, true);
    // The order of the ItemAction values is the order on screen, so a list out of that order fails
    // here before any label is compared.
    QVERIFY(std::is_sorted(actions.begin(), actions.end()));
    QStringList en;
    QStringList nl;
    // Takes the labels straight from each language's own instance, so the current locale plays no
    // part in this half of the test.
    for (const ItemAction action : actions) {
        en.append(itemActionLabel(LEn::instance(), card, action));
        nl.append(itemActionLabel(LNl::instance(), card, action));
    }
    QCOMPARE(en, english);
    QCOMPARE(nl, dutch);
    // Without the details flag the same list lacks only "details".
    QVERIFY(!itemActions(card, linked, resumable).contains(ItemAction::Details));
    // Together with the line above this shows that no other action was lost: the first row has
    // three actions with the flag and two without.
    QCOMPARE(itemActions(card, linked, resumable).size(), actions.size() - 1);

    // The menu that a tile opens asks with these labels.
    fixtures::ScriptedDialogs dialogs;
    QObject context;
    // showItemMenu has no linked parameter. It learns of the linked server from the scope on its
    // context, so the scope must be set before the menu opens.
    if (linked) {
        LinkedServer server;
        server.id = u"ls1"_s;
        ApiScope::set(&context, new PageScope(Api::linked(m_session->api(), server.id), server, &context));
    }
    // The answer is queued before the sheet opens. An empty QVariant closes the sheet without a
    // choice, so the task ends and no action runs.
    dialogs.answerNext(QVariant());
    fixtures::wait(showItemMenu(&context, card, resumable));
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().kind, u"sheet"_s);
    // English because init set that locale. The list includes the details action, so the menu asks
    // for it itself.
    QCOMPARE(dialogs.last().args.value(u"options"_s).toStringList(), english);
}

// The rows start from one full episode card and change one thing at a time, so each shows what a
// single field does to the title.
void TestItemMenu::sheetTitles_data()
{
    QTest::addColumn<MediaCard>("card");
    QTest::addColumn<QString>("title");

    MediaCard first = card(u"e1"_s, u"Episode"_s);
    first.title = u"Pilot"_s;
    first.showTitle = u"Night Shift"_s;
    first.season = 1;
    first.episode = 1;
    // Season 1 and episode 1 are padded to two digits: S01 and E01.
    QTest::newRow("first episode of the first season") << first << "Night Shift · S01 · E01 · Pilot";
    MediaCard noShow = first;
    noShow.showTitle.reset();
    QTest::newRow("without the show title") << noShow << "S01 · E01 · Pilot";
    MediaCard noCode = first;
    // The season number is still set here, yet S01 goes as well: the code appears only when both
    // numbers are known.
    noCode.episode.reset();
    QTest::newRow("without an episode number") << noCode << "Night Shift · Pilot";
    MediaCard movie = card(u"m1"_s, u"Movie"_s);
    movie.title = u"Heat"_s;
    // Set on purpose, to show that only an episode's title takes in the show title.
    movie.showTitle = u"ignored"_s;
    QTest::newRow("a movie") << movie << "Heat";
    MediaCard lower = first;
    // The title compares the type exactly, unlike the labels above, which accept "episode" as an
    // episode. Only the card's own title is left.
    lower.type = u"episode"_s;
    QTest::newRow("an episode in lower case is no episode here") << lower << "Pilot";
}

void TestItemMenu::sheetTitles()
{
    QFETCH(MediaCard, card);
    QFETCH(QString, title);
    QCOMPARE(itemMenuTitle(card), title);
}

// Answers the sheet with a row number and checks the one request and the message that follow from
// it.
void TestItemMenu::theMenuRunsTheChosenAction()
{
    // The progress is needed for the full list of five rows. Without it the list has three, and
    // rows 3 and 4 would not exist.
    const MediaCard movie = card(u"m1"_s, u"Movie"_s, 0.4);
    struct Case
    {
        // The position in the list shown, which is what the sheet answers with, not the value of
        // an ItemAction.
        int row;
        QString method;
        QString path;
        // Compared byte for byte, so the JSON must be in compact form without spaces.
        QByteArray body;
        QString message;
    };
    // Rows: watched, unwatched, details, watchlist, hide.
    const QList<Case> cases{
        {0, u"POST"_s, u"/api/items/m1/watched"_s, R"({"watched":true})", u"Marked as watched"_s},
        {3, u"PUT"_s, u"/api/watchlist/m1"_s, "{}", u"Added to your watchlist"_s},
        {4, u"POST"_s, u"/api/items/m1/hide-continue"_s, "{}", u"Removed from Continue watching"_s},
    };
    for (const Case &c : cases) {
        // The first case leaves m1 marked as watched. With that override the list would shrink to
        // three rows, and row 3 of the next case would point past its end.
        Watched::instance().clear();
        m_session->server().clearRequests();
        fixtures::ScriptedDialogs dialogs;
        QObject context;
        dialogs.answerNext(c.row);
        fixtures::wait(showItemMenu(&context, movie));
        // Exactly one request also shows that no second action ran along with the chosen one.
        QCOMPARE(m_session->server().requests().size(), 1);
        const fixtures::RecordedRequest request = m_session->server().last();
        QCOMPARE(request.method, c.method);
        QCOMPARE(request.path, c.path);
        QCOMPARE(request.body, c.body);
        QCOMPARE(MessageBar::instance().text(), c.message);
    }
    // The overrides were cleared before the last case, so this shows that hiding a movie from
    // Continue watching does not touch its watched state.
    QCOMPARE(Watched::instance().overrideOf(u"m1"_s), std::nullopt);
}

// Two ways for a menu to end without an action: the sheet gives no choice, or it gives one after
// its opener was destroyed.
void TestItemMenu::aClosedSheetOrAGoneOpenerRunsNothing()
{
    const MediaCard movie = card(u"m1"_s, u"Movie"_s);
    fixtures::ScriptedDialogs dialogs;
    {
        QObject context;
        dialogs.answerNext(QVariant()); // Escape, or a click beside the sheet
        fixtures::wait(showItemMenu(&context, movie));
    }
    // The tile that opened the menu went away while the sheet stood.
    auto context = std::make_unique<QObject>();
    // Starts the menu without waiting for it. The pointer and the card are parameters, not
    // captures, because a coroutine keeps copies of its parameters while the lambda itself is gone
    // after this statement.
    auto shown = fixtures::track([](QObject *c, MediaCard m) -> QCoro::Task<QVariant> {
        co_await showItemMenu(c, m);
        co_return QVariant();
    }(context.get(), movie));
    // One sheet from the first half and one now open. It shows that the menu is already waiting
    // for its answer before the opener is destroyed.
    QCOMPARE(dialogs.requests().size(), 2);
    context.reset();
    // Row 0 is "Mark as watched", a real choice that would send a request if the opener were still
    // there.
    dialogs.finish(0);
    QTRY_VERIFY(shown->done);
    QCOMPARE(m_session->server().requests().size(), 0);
    QCOMPARE(MessageBar::instance().shown(), false);
}

// Here the opener stays alive but its page is no longer on top, which must stop the action just as
// a destroyed opener does.
void TestItemMenu::aCoveredPageRunsNothing()
{
    QQmlEngine engine;
    registerOrveloQml(&engine);
    Navigator &navigator = *Navigator::instance();
    navigator.setEngine(&engine);
    QQmlComponent page(&engine);
    // The page is given as text; the URL only serves as its base address. The inner item plays the
    // tile and is found by its objectName.
    page.setData("import QtQuick\nItem { Item { objectName: 'tile' } }", QUrl(u"qrc:/test/Page.qml"_s));
    // Not waited for, and the next statement already uses top(), so the page has to be in place
    // when push first returns.
    fixtures::track(navigator.push(Navigator::Page(&page), nullptr));
    QObject *tile = navigator.top()->findChild<QQuickItem *>(u"tile"_s);
    QVERIFY(tile);

    // Another page opened over the tile's page while the sheet stood.
    fixtures::ScriptedDialogs dialogs;
    auto shown = fixtures::track([](QObject *c, MediaCard m) -> QCoro::Task<QVariant> {
        co_await showItemMenu(c, m);
        co_return QVariant();
    }(tile, card(u"m1"_s, u"Movie"_s)));
    // A second page from the same component now covers the first. The tile still exists, so only
    // its place in the stack has changed.
    fixtures::track(navigator.push(Navigator::Page(&page), nullptr));
    dialogs.finish(0);
    QTRY_VERIFY(shown->done);
    QCOMPARE(m_session->server().requests().size(), 0);

    // Back on the tile's page, the menu works.
    navigator.pop();
    dialogs.answerNext(0);
    fixtures::wait(showItemMenu(tile, card(u"m1"_s, u"Movie"_s)));
    QCOMPARE(m_session->server().count("POST", "/api/items/m1/watched"), 1);
    navigator.pop();
    // Carries out the pending deleteLater calls now, while the engine and the component, both
    // local to this function, still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An episode count of 0 means the count is unknown. The rows cover the three wordings, for 0, 1
// and more, and the differing texts for watched and unwatched.
void TestItemMenu::seasonQuestion_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("episodes");
    QTest::addColumn<bool>("watched");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("accept");
    QTest::addColumn<QString>("decline");

    QTest::newRow("en, count unknown, watched")
        << "en" << 0 << true << "Mark the whole season as watched?"
        << "All episodes of Winter will be marked as watched, including the ones you haven't seen yet. Where you "
           "left off in an episode is cleared."
        << "Yes, mark the season" << "Cancel";
    // One episode has its own wording: "The episode of Winter" instead of "All 8 episodes", and
    // "mark 1 episode" on the button.
    QTest::newRow("en, one, unwatched")
        << "en" << 1 << false << "Mark the whole season as unwatched?"
        << "The episode of Winter will be marked as unwatched, and where you left off in each episode is cleared."
        << "Yes, mark 1 episode" << "Cancel";
    QTest::newRow("en, eight, watched")
        << "en" << 8 << true << "Mark the whole season as watched?"
        << "All 8 episodes of Winter will be marked as watched, including the ones you haven't seen yet. Where "
           "you left off in an episode is cleared."
        << "Yes, mark all 8 episodes" << "Cancel";
    QTest::newRow("nl, count unknown, unwatched")
        << "nl" << 0 << false << "Hele seizoen als niet bekeken markeren?"
        << "Alle afleveringen van Winter worden als niet bekeken gemarkeerd, en waar je in een aflevering "
           "gebleven was, vervalt."
        << "Ja, markeer het seizoen" << "Annuleren";
    QTest::newRow("nl, one, watched")
        << "nl" << 1 << true << "Hele seizoen als bekeken markeren?"
        << "De aflevering van Winter wordt als bekeken gemarkeerd, ook als je die nog niet gezien hebt. Waar je in "
           "de aflevering gebleven was, vervalt."
        << "Ja, markeer 1 aflevering" << "Annuleren";
    QTest::newRow("nl, eight, watched")
        << "nl" << 8 << true << "Hele seizoen als bekeken markeren?"
        << "Alle 8 afleveringen van Winter worden als bekeken gemarkeerd, ook de afleveringen die je nog niet "
           "gezien hebt. Waar je in een aflevering gebleven was, vervalt."
        << "Ja, markeer alle 8 afleveringen" << "Annuleren";
}

// Checks every text of the question, then its three possible outcomes. Only an explicit yes may
// give true.
void TestItemMenu::seasonQuestion()
{
    QFETCH(QString, locale);
    QFETCH(int, episodes);
    QFETCH(bool, watched);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, accept);
    QFETCH(QString, decline);
    LTexts::instance().setLocale(locale);

    fixtures::ScriptedDialogs dialogs;
    QObject context;
    dialogs.answerNext(true);
    QVERIFY(fixtures::wait(confirmSeasonWatched(&context, u"Winter"_s, watched, episodes)));
    QCOMPARE(dialogs.last().kind, u"question"_s);
    QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), title);
    QCOMPARE(dialogs.last().args.value(u"text"_s).toString(), text);
    QCOMPARE(dialogs.last().args.value(u"accept"_s).toString(), accept);
    QCOMPARE(dialogs.last().args.value(u"decline"_s).toString(), decline);
    QCOMPARE(dialogs.last().args.value(u"icon"_s).toString(), u"warning"_s);

    // Declining and closing both count as no.
    dialogs.answerNext(false);
    QVERIFY(!fixtures::wait(confirmSeasonWatched(&context, u"Winter"_s, watched, episodes)));
    dialogs.answerNext(QVariant());
    QVERIFY(!fixtures::wait(confirmSeasonWatched(&context, u"Winter"_s, watched, episodes)));
}

void TestItemMenu::markingASeasonAsksFirst()
{
    MediaCard season = card(u"s2"_s, u"Season"_s);
    // Without a title the question has to name the season by its number, as "Seizoen 2" or "Season
    // 2".
    season.title.clear();
    season.season = 2;
    LTexts::instance().setLocale(u"nl"_s);
    fixtures::ScriptedDialogs dialogs;
    QObject context;

    // From the menu: the sheet, then the question with the zero forms;
    // cancelling sends nothing.
    dialogs.answerNext(0);
    // Answers are used in the order they were queued: row 0 picks "mark all as watched" on the
    // sheet, and this one declines the question that follows.
    dialogs.answerNext(false);
    fixtures::wait(showItemMenu(&context, season));
    QCOMPARE(dialogs.requests().size(), 2);
    QCOMPARE(dialogs.last().kind, u"question"_s);
    // The menu knows no episode count, so the text is the one for an unknown count. On failure the
    // text actually shown is printed.
    QVERIFY2(dialogs.last().args.value(u"text"_s).toString().startsWith(u"Alle afleveringen van Seizoen 2 worden"_s),
             qPrintable(dialogs.last().args.value(u"text"_s).toString()));
    QCOMPARE(dialogs.last().args.value(u"accept"_s).toString(), u"Ja, markeer het seizoen"_s);
    QCOMPARE(m_session->server().requests().size(), 0);
    QVERIFY(!MessageBar::instance().shown());

    // Confirmed, the season is marked.
    LTexts::instance().setLocale(u"en"_s);
    dialogs.answerNext(true);
    // Runs the action directly, without the sheet, so a single queued answer is enough for the
    // question.
    fixtures::wait(runItemAction(&context, season, ItemAction::Unwatched));
    QVERIFY(dialogs.last().args.value(u"text"_s).toString().startsWith(u"All episodes of Season 2 will"_s));
    QCOMPARE(m_session->server().last().path, u"/api/items/s2/watched"_s);
    QCOMPARE(m_session->server().last().body, QByteArray(R"({"watched":false})"));
    QCOMPARE(MessageBar::instance().text(), u"Marked as unwatched"_s);

    // A series is marked without a question.
    m_session->server().route("POST", "/api/items/sh1/watched", Reply::json(QJsonObject{}));
    // The dialogs add up over the whole case, so the count is kept here and must be the same after
    // the series is marked. No answer is queued for it either.
    const int asked = int(dialogs.requests().size());
    fixtures::wait(runItemAction(&context, card(u"sh1"_s, u"Show"_s), ItemAction::Watched));
    QCOMPARE(dialogs.requests().size(), asked);
    QCOMPARE(m_session->server().last().path, u"/api/items/sh1/watched"_s);
}

// A mark the server refuses must show the reason and leave the watched state as it was.
void TestItemMenu::aRefusedMarkShowsTheErrorAndKeepsNoOverride()
{
    // An id of its own, because the refusing route stays in place and would break later cases that
    // mark m1.
    m_session->server().route("POST", "/api/items/m5/watched",
                              Reply::json(QJsonObject{{"error", "forbidden"}}, 403));
    QObject context;
    // Read before the call, so that the last check compares with this value and does not depend on
    // what earlier cases changed.
    const int changes = Watched::instance().changes();
    fixtures::wait(runItemAction(&context, card(u"m5"_s, u"Movie"_s), ItemAction::Watched));
    QCOMPARE(m_session->server().count("POST", "/api/items/m5/watched"), 1);
    QCOMPARE(MessageBar::instance().text(), errorText(LEn::instance(), u"forbidden"_s));
    QCOMPARE(Watched::instance().overrideOf(u"m5"_s), std::nullopt);
    QCOMPARE(Watched::instance().changes(), changes);
}

// Provides main for this test class. The moc file is included after it because a class with
// Q_OBJECT is declared in this .cpp file.
ORVELO_TEST_MAIN(TestItemMenu)
#include "test_item_menu.moc"
