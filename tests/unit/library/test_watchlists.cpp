// Watch lists against the fake server: reading and labelling a list, the
// page's loads (the single-list fallback, errors, answers that arrive out
// of order), its changes (new, rename, delete, share), the "Add to list"
// dialog and the shared dialogs it asks through.
#include "test_program.h"
#include "core/nav/dialog_service.h"
#include "core/net/api.h"
#include "kit/message_bar.h"
#include "l10n/l_texts.h"
#include "library/watchlists/choose_lists.h"
#include "library/watchlists/watchlist_screen.h"
#include "library/watchlists/watchlist_share_sheet.h"
#include "library/watchlists/watchlist_summary.h"
#include "scripted_dialogs.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// An empty name or token leaves its key out of the object. So list("1", {}, 2, true) is an
// unnamed, unshared default list, whose chip reads "Watchlist  2".
QJsonObject list(const QString &id, const QString &name, int count, bool isDefault = false,
                 const QString &token = {})
{
    QJsonObject object{{"id", id}, {"count", count}, {"isDefault", isDefault}};
    if (!name.isEmpty())
        object.insert("name", name);
    if (!token.isEmpty())
        object.insert("shareToken", token);
    return object;
}

QJsonObject items(const QStringList &ids)
{
    QJsonArray cards;
    for (const QString &id : ids)
        cards.append(QJsonObject{{"id", id}, {"type", "Movie"}, {"title", u"Title "_s + id}});
    return QJsonObject{{"items", cards}};
}

// Cards that were not loaded and a loaded empty list both give an empty result; itemsLoaded()
// tells them apart.
QStringList ids(const std::optional<QList<MediaCard>> &cards)
{
    QStringList result;
    for (const MediaCard &card : cards.value_or(QList<MediaCard>()))
        result.append(card.id);
    return result;
}

// Reads the same variant maps that the page hands to its chips, in their order.
QStringList chipTexts(const WatchlistScreenState &page)
{
    QStringList texts;
    for (const QVariant &chip : page.listsVariant())
        texts.append(chip.toMap().value(u"chipText"_s).toString());
    return texts;
}

// Gives the ids of the ticked rows in row order, so a comparison checks both which lists are
// ticked and that no other is.
QStringList ticked(const ChooseListsDialog &dialog)
{
    QStringList result;
    for (const QVariant &row : dialog.rows()) {
        if (row.toMap().value(u"ticked"_s).toBool())
            result.append(row.toMap().value(u"id"_s).toString());
    }
    return result;
}

// A server that keeps its lists: the list call answers what stands,
// deletes and shares change it.
struct ListServer
{
    // Kept in the form the server sends. The handlers change this array in place, so the next list
    // call shows the result of a delete or a share.
    QJsonArray lists;
    QHash<QString, QStringList> items;

    // The handlers capture this object's address, so it must stay in place while the routes are in
    // use. Assigning a new ListServer to the same variable is fine, since the address stays.
    // Making a list is not handled here; the test that needs it adds its own POST route.
    void install(fixtures::FakeServer &server)
    {
        server.route("GET", "/api/watchlists", [this](const RecordedRequest &) {
            return Reply::json(lists);
        });
        server.route("GET", "/api/watchlists/*", [this](const RecordedRequest &request) {
            // Split at the slashes, "/api/watchlists/f" gives an empty field 0, then "api",
            // "watchlists" and "f", so field 3 is the id. The leading :: picks the function, which
            // the member of the same name hides. An unknown id gives an empty list.
            return Reply::json(::items(items.value(request.path.section(u'/', 3, 3))));
        });
        server.route("DELETE", "/api/watchlists/*", [this](const RecordedRequest &request) {
            const QString id = request.path.section(u'/', 3, 3);
            for (qsizetype i = 0; i < lists.size(); ++i) {
                // After a removal the next element moves into place i, and i-- makes the loop look
                // at it. At i = 0 the index goes to -1, which the signed type allows, and the loop
                // step brings it back to 0.
                if (lists.at(i).toObject().value("id").toString() == id)
                    lists.removeAt(i--);
            }
            return Reply::empty();
        });
        server.route("POST", "/api/watchlists/*/share", [this](const RecordedRequest &request) {
            const QString id = request.path.section(u'/', 3, 3);
            const bool on = request.json().toObject().value("enabled").toBool();
            for (qsizetype i = 0; i < lists.size(); ++i) {
                QJsonObject object = lists.at(i).toObject();
                if (object.value("id").toString() != id)
                    continue;
                // The token holds a space and a slash, so the link is right only when both are
                // encoded: "tok 1/x" becomes "tok%201%2Fx". A bare slash would split it into two
                // path segments.
                if (on)
                    object.insert("shareToken", u"tok 1/x"_s);
                else
                    object.remove("shareToken");
                // The object taken out of the array is a copy, so the change has to be written
                // back.
                lists[i] = object;
            }
            // The answer carries no token. A caller that wants it has to read the lists again.
            return Reply::empty();
        });
    }
};

// The body of the last request of a method to a path.
QByteArray bodyOf(const fixtures::FakeServer &server, const QString &method, const QString &path)
{
    const QList<RecordedRequest> sent = server.requests();
    // Goes from the newest request to the oldest, so after two calls to one path the later body is
    // found.
    for (auto it = sent.crbegin(); it != sent.crend(); ++it) {
        if (it->method == method && it->path == path)
            return it->body;
    }
    // Not valid JSON, so it can't match an expected body, and a failed comparison shows that no
    // request was sent rather than one with an empty body.
    return "(none)";
}

} // namespace

// These tests drive the state objects directly, without drawing a page. init() sets up two lists,
// and a test replaces the routes it needs to differ. fixtures::wait() runs a task to its end;
// fixtures::track() lets it run on while the test looks at a half-finished state. Scripted dialogs
// stand in for the user, so an answer is queued before the call that asks for it.
class TestWatchlists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void readsAndLabelsAList_data();
    void readsAndLabelsAList();
    void theListCallFails_data();
    void theListCallFails();
    void theErrorLineStaysAfterALaterLoad();
    void chipsAndButtons();
    void renameSendsTheTextEvenEmpty_data();
    void renameSendsTheTextEvenEmpty();
    void aBlankNewListSendsNothing_data();
    void aBlankNewListSendsNothing();
    void aNewListIsMadeAndSelected();
    void deletingSelectsTheFirstRemainingList();
    void aFailedDeleteLeavesNoneSelected();
    void theLastPickedListsItemsWin();
    void theNewestLoadsListsWin();
    void chooseListsTicksOnlyWhatTheServerTook();
    void chooseListsNewListIsTickedAtOnce();
    void chooseListsFailedLoadShowsNoDialog();
    void sharingShowsAndRemovesTheLink();
    void theShareLinkUsesThePublicAddress();
    void askTextAndConfirm();

private:
    fixtures::FakeServer &server() { return m_session->server(); }
    // A page whose first load has run.
    std::unique_ptr<WatchlistScreenState> loadedPage();

    std::unique_ptr<fixtures::SignedInSession> m_session;
    QObject m_barHost;
    // Lives as long as the routes that use it.
    ListServer m_lists;
    // A member rather than a local because the route that counts with it stays installed after its
    // test function has returned.
    int m_calls = 0;
};

void TestWatchlists::initTestCase()
{
    m_session = std::make_unique<fixtures::SignedInSession>(
        fixtures::SessionOptions{.start = fixtures::SessionStart::Attached, .instance = true});
    // No window is made in these tests, so a plain object serves as the message bar's host.
    MessageBar::instance().addHost(&m_barHost);
}

// Runs before each data row too, so a row that switched the language or the routes doesn't affect
// the next.
void TestWatchlists::init()
{
    LTexts::instance().setLocale(u"en"_s);
    // A message left from an earlier test would make a later check of shown() pass without a new
    // one.
    MessageBar::instance().dismiss();
    // The tests compare counts of requests, which must start from zero in each.
    server().clearRequests();
    server().route("GET", "/api/watchlists",
                   Reply::json(QJsonArray{list(u"1"_s, {}, 2, true), list(u"f"_s, u"Films"_s, 3)}));
    server().route("GET", "/api/watchlists/1", Reply::json(items({u"a"_s, u"b"_s})));
    server().route("GET", "/api/watchlists/f", Reply::json(items({u"c"_s, u"d"_s, u"e"_s})));
}

void TestWatchlists::cleanup()
{
    // A failed check returns from the test at once and may leave a dialog open; it is closed here
    // before the next test.
    DialogService::instance()->dismissAll();
}

// A load that fails ends as well and leaves its result in error(), so the caller has to check what
// it got.
std::unique_ptr<WatchlistScreenState> TestWatchlists::loadedPage()
{
    auto page = std::make_unique<WatchlistScreenState>();
    fixtures::wait(page->load());
    return page;
}

// Only a default list without a name gets the translated label. A name that is set stays the same
// in both languages, and another list without a name has an empty label.
void TestWatchlists::readsAndLabelsAList_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("dutch");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("shared");

    // The id comes as a number and is kept as the text "7". A missing count reads as 0.
    QTest::newRow("default without a name") << QByteArray(R"({"id":7,"isDefault":true})") << "7"
                                            << "Watchlist" << "Kijklijst" << 0 << false;
    // An empty name counts as no name, and the fraction of the count is dropped: 2.9 gives 2.
    QTest::newRow("default with an empty name") << QByteArray(R"({"id":"d","name":"","isDefault":true,"count":2.9})")
                                                << "d" << "Watchlist" << "Kijklijst" << 2 << false;
    QTest::newRow("default with a name") << QByteArray(R"({"id":"d","name":"Mine","isDefault":true})") << "d"
                                         << "Mine" << "Mine" << 0 << false;
    QTest::newRow("another list without a name") << QByteArray(R"({"id":"x","name":null,"count":1})") << "x" << ""
                                                 << "" << 1 << false;
    // There is no separate flag for sharing: a list that has a share token is shared.
    QTest::newRow("shared") << QByteArray(R"({"id":"s","name":"Films","shareToken":"t"})") << "s" << "Films"
                            << "Films" << 0 << true;
}

void TestWatchlists::readsAndLabelsAList()
{
    QFETCH(QByteArray, json);
    const WatchlistSummary list = WatchlistSummary::fromJson(QJsonDocument::fromJson(json).object());
    QTEST(list.id, "id");
    QTEST(list.label(LTexts::instance().current()), "english");
    // label() without an argument uses the current language, so the switch must come between the
    // two label checks. The next init() sets English again.
    LTexts::instance().setLocale(u"nl"_s);
    QTEST(list.label(), "dutch");
    QTEST(list.count, "count");
    QTEST(list.shared(), "shared");
}

// Of these statuses only 404 leads to the single-list call. With the others the page keeps the
// error and asks for nothing more.
void TestWatchlists::theListCallFails_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<QString>("error");

    QTest::newRow("404: the single list") << 404 << true << "";
    QTest::newRow("500: the error") << 500 << false << "http_500";
    QTest::newRow("403: the error") << 403 << false << "forbidden";
}

void TestWatchlists::theListCallFails()
{
    QFETCH(int, status);
    QFETCH(bool, fallback);
    // The error text is the code from the body when there is one, here "forbidden". An empty body
    // gives the status instead, so 500 becomes "http_500".
    server().route("GET", "/api/watchlists",
                   status == 403 ? Reply::json(QJsonObject{{"error", "forbidden"}}, 403) : Reply::empty(status));
    server().route("GET", "/api/watchlist", Reply::json(QJsonObject{{"items", QJsonArray{}}}));

    const auto page = loadedPage();
    // The count is for the singular path alone; the list call that was just made is not part of
    // it.
    QCOMPARE(server().count("GET", "/api/watchlist"), fallback ? 1 : 0);
    QTEST(page->error(), "error");
    // The lists stay unknown in the fallback as well: its one list has no id to select, so there
    // are no chips and no selection.
    QVERIFY(!page->listsKnown());
    QVERIFY(!page->hasSelection());
    // After an error the items are not marked as loaded and there is no empty text, so a failure
    // can't be taken for an empty list.
    QCOMPARE(page->itemsLoaded(), fallback);
    QCOMPARE(page->emptyText(), fallback ? u"Your watchlist is empty. Add titles from their page."_s : QString());
}

// Once set, the error stays through a successful pick of another list and through a whole
// successful load, although the cards are the new ones by then.
void TestWatchlists::theErrorLineStaysAfterALaterLoad()
{
    server().route("GET", "/api/watchlists/f", Reply::empty(502));
    const auto page = loadedPage();
    fixtures::wait(page->selectList(u"f"_s));
    QCOMPARE(page->error(), u"http_502"_s);

    fixtures::wait(page->selectList(u"1"_s));
    QCOMPARE(ids(page->cards()), (QStringList{u"a"_s, u"b"_s}));
    fixtures::wait(page->load());
    QCOMPARE(page->error(), u"http_502"_s);
}

void TestWatchlists::chipsAndButtons()
{
    const auto page = loadedPage();
    QVERIFY(page->listsKnown());
    // The chip shows the count from the list call, while countText() below follows the loaded
    // titles. Here both are 2.
    QCOMPARE(chipTexts(*page), (QStringList{u"Watchlist  2"_s, u"Films  3"_s}));
    QCOMPARE(page->selectedIdText(), u"1"_s);
    QCOMPARE(page->countText(), u"2 titles"_s);
    QVERIFY(page->hasSelection());
    QVERIFY(!page->selectedDeletable());

    fixtures::wait(page->selectList(u"f"_s));
    QVERIFY(page->selectedDeletable());
    QCOMPARE(ids(page->cards()), (QStringList{u"c"_s, u"d"_s, u"e"_s}));

    // The empty texts: the default list's and any other list's.
    server().route("GET", "/api/watchlists/f", Reply::json(QJsonObject{}));
    // The reply has no items key at all, and the one for list 1 below has null. Both are read as
    // an empty list. The count text is then empty, even though the list call still says 3 for
    // Films.
    fixtures::wait(page->selectList(u"f"_s));
    QCOMPARE(page->countText(), QString());
    QCOMPARE(page->emptyText(), u"This list is empty. Add titles from their page."_s);
    server().route("GET", "/api/watchlists/1", Reply::json(QJsonObject{{"items", QJsonValue::Null}}));
    fixtures::wait(page->selectList(u"1"_s));
    QCOMPARE(page->emptyText(), u"Your watchlist is empty. Add titles from their page."_s);

    // The dialogs name the default list "Watchlist" too.
    fixtures::ScriptedDialogs dialogs;
    // Answers are used in the order they are queued: the empty value cancels the rename, and false
    // declines the delete.
    dialogs.answerNext(QVariant());
    dialogs.answerNext(false);
    fixtures::wait(page->rename(*page->list()));
    fixtures::wait(page->remove(*page->list()));
    QCOMPARE(dialogs.requests().at(0).args.value(u"text"_s).toString(), u"Watchlist"_s);
    QCOMPARE(dialogs.requests().at(1).args.value(u"title"_s).toString(), u"Delete Watchlist?"_s);
    // The star counts requests of any method. One load came from the first load and one from
    // picking list 1 again, so neither dialog led to a request.
    QCOMPARE(server().count("*", "/api/watchlists/1"), 2); // the two item loads
}

// An empty text is an answer and is sent, while an empty QVariant means cancelled and sends
// nothing. An empty body column stands for no request.
void TestWatchlists::renameSendsTheTextEvenEmpty_data()
{
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("empty") << QVariant(u""_s) << QByteArray(R"({"name":""})");
    QTest::newRow("trimmed") << QVariant(u"  Late night  "_s) << QByteArray(R"({"name":"Late night"})");
    QTest::newRow("cancelled") << QVariant() << QByteArray();
}

void TestWatchlists::renameSendsTheTextEvenEmpty()
{
    QFETCH(QVariant, answer);
    QFETCH(QByteArray, body);
    server().route("PUT", "/api/watchlists/f", Reply::empty());
    const auto page = loadedPage();
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(answer);
    const int loads = server().count("GET", "/api/watchlists");
    // Renames Films while the default list is still selected, so the change must go to the list
    // passed in and not to the selection.
    fixtures::wait(page->rename(*page->listById(u"f"_s)));

    QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), u"Rename list"_s);
    QCOMPARE(dialogs.last().args.value(u"label"_s).toString(), u"List name"_s);
    QCOMPARE(dialogs.last().args.value(u"text"_s).toString(), u"Films"_s);
    QCOMPARE(server().count("PUT", "/api/watchlists/f"), body.isEmpty() ? 0 : 1);
    if (!body.isEmpty()) {
        QCOMPARE(bodyOf(server(), u"PUT"_s, u"/api/watchlists/f"_s), body);
        QCOMPARE(server().count("GET", "/api/watchlists"), loads + 1); // reloaded after the change
    }
}

void TestWatchlists::aBlankNewListSendsNothing_data()
{
    QTest::addColumn<QVariant>("answer");
    QTest::newRow("empty") << QVariant(u""_s);
    QTest::newRow("blank") << QVariant(u"   "_s);
    QTest::newRow("cancelled") << QVariant();
}

// Unlike a rename, a new list needs a name: a text that is empty after trimming is treated like a
// cancel. The result is empty and no request goes out.
void TestWatchlists::aBlankNewListSendsNothing()
{
    QFETCH(QVariant, answer);
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(answer);
    QObject context;
    QVERIFY(!fixtures::wait(createWatchlist(&context)));
    QCOMPARE(dialogs.last().kind, u"text"_s);
    QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), u"New list"_s);
    QCOMPARE(server().count("POST", "/api/watchlists"), 0);
}

void TestWatchlists::aNewListIsMadeAndSelected()
{
    m_lists = ListServer{QJsonArray{list(u"1"_s, {}, 0, true)}, {}};
    m_lists.install(server());
    // The handler adds the new list to the stored ones as well as returning it, so a list call
    // made afterwards contains it and the page can select it. Without that the chips and the
    // selection could disagree.
    server().route("POST", "/api/watchlists", [this](const RecordedRequest &request) {
        const QJsonObject made = list(u"n"_s, request.json().toObject().value("name").toString(), 0);
        m_lists.lists.append(made);
        return Reply::json(made, 201);
    });
    const auto page = loadedPage();
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(u" Kids "_s);
    fixtures::wait(page->create());
    // The spaces around " Kids " are gone before the request is sent.
    QCOMPARE(bodyOf(server(), u"POST"_s, u"/api/watchlists"_s), QByteArray(R"({"name":"Kids"})"));
    QCOMPARE(page->selectedIdText(), u"n"_s);
    QCOMPARE(chipTexts(*page), (QStringList{u"Watchlist  0"_s, u"Kids  0"_s}));

    // A refused one shows the server's message and changes nothing.
    server().route("POST", "/api/watchlists", Reply::json(QJsonObject{{"error", "too_many_lists"}}, 409));
    // Nothing is added on the server this time, so the selection has to stay on the list made
    // before.
    dialogs.answerNext(u"More"_s);
    fixtures::wait(page->create());
    QVERIFY(MessageBar::instance().shown());
    QVERIFY(MessageBar::instance().text().contains(u"too_many_lists"_s));
    QCOMPARE(page->selectedIdText(), u"n"_s);
}

void TestWatchlists::deletingSelectsTheFirstRemainingList()
{
    m_lists = ListServer{QJsonArray{list(u"1"_s, {}, 0, true), list(u"f"_s, u"Films"_s, 0)}, {}};
    m_lists.install(server());
    const auto page = loadedPage();
    // Films is picked first because the default list, selected after the first load, is not
    // deletable.
    fixtures::wait(page->selectList(u"f"_s));
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(true);
    fixtures::wait(page->remove(*page->list()));

    QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), u"Delete Films?"_s);
    QCOMPARE(dialogs.last().args.value(u"text"_s).toString(), u"The titles stay in your library."_s);
    QCOMPARE(dialogs.last().args.value(u"accept"_s).toString(), u"Remove"_s);
    QCOMPARE(server().count("DELETE", "/api/watchlists/f"), 1);
    // The deleted id is gone from the next list call, so the selection moves to the first list
    // that is left.
    QCOMPARE(page->selectedIdText(), u"1"_s);
    QCOMPARE(chipTexts(*page), (QStringList{u"Watchlist  0"_s}));
}

// After a refused delete no list is selected, and so the delete button has nothing to act on. Both
// chips stay, because the lists are not read again; the message bar tells the user why.
void TestWatchlists::aFailedDeleteLeavesNoneSelected()
{
    server().route("DELETE", "/api/watchlists/f", Reply::json(QJsonObject{{"error", "forbidden"}}, 403));
    const auto page = loadedPage();
    fixtures::wait(page->selectList(u"f"_s));
    // Taken just before the delete, so that the check at the end shows whether the failure caused
    // another list call.
    const int loads = server().count("GET", "/api/watchlists");
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(true);
    fixtures::wait(page->remove(*page->list()));

    QVERIFY(MessageBar::instance().shown());
    QVERIFY(!page->hasSelection());
    QVERIFY(!page->selectedDeletable());
    QCOMPARE(chipTexts(*page).size(), 2);
    QCOMPARE(server().count("GET", "/api/watchlists"), loads); // no reload
}

void TestWatchlists::theLastPickedListsItemsWin()
{
    const auto page = loadedPage();
    // The list picked first answers last.
    server().route("GET", "/api/watchlists/f", Reply::json(items({u"slow"_s})).delay(300));
    // These routes are set after the first load, so that load isn't delayed. Only the pick of f
    // waits 300 ms, long enough for the answer for list 1 to overtake it.
    server().route("GET", "/api/watchlists/1", Reply::json(items({u"fast"_s})));
    auto first = fixtures::track(page->selectList(u"f"_s));
    // Picking a list drops the loaded state at once, before any answer, so the old titles don't
    // count as those of the new list.
    QVERIFY(!page->itemsLoaded());
    fixtures::wait(page->selectList(u"1"_s));
    // The slow answer must have arrived before the cards are checked. Without this wait the test
    // would pass even if that answer replaced them a moment later.
    QTRY_VERIFY(first->done);
    QCOMPARE(ids(page->cards()), (QStringList{u"fast"_s}));
    QCOMPARE(page->selectedIdText(), u"1"_s);
}

void TestWatchlists::theNewestLoadsListsWin()
{
    // The first list call answers last, with lists that are gone by then.
    m_calls = 0;
    // The counter tells the two calls apart: the first gets the old lists after 300 ms, the second
    // gets the current ones at once.
    server().route("GET", "/api/watchlists", [this](const RecordedRequest &) {
        if (++m_calls == 1)
            return Reply::json(QJsonArray{list(u"1"_s, {}, 2, true), list(u"old"_s, u"Old name"_s, 3)}).delay(300);
        return Reply::json(QJsonArray{list(u"1"_s, {}, 2, true)});
    });
    auto page = std::make_unique<WatchlistScreenState>();
    // Tracked, not waited for, so that both loads are under way together and the older one
    // finishes last.
    auto older = fixtures::track(page->load());
    fixtures::wait(page->load());
    QTRY_VERIFY(older->done);
    // Each load sends its own list call; the second doesn't settle for the answer the first is
    // waiting for.
    QCOMPARE(m_calls, 2);
    QCOMPARE(chipTexts(*page), (QStringList{u"Watchlist  2"_s}));
    QCOMPARE(ids(page->cards()), (QStringList{u"a"_s, u"b"_s}));
}

void TestWatchlists::chooseListsTicksOnlyWhatTheServerTook()
{
    // The item id "m 1" has a space, which the request path carries as %20, so the routes are
    // written in that form.
    server().route("PUT", "/api/watchlists/f/items/m%201", Reply::json(QJsonObject{{"error", "forbidden"}}, 403));
    server().route("DELETE", "/api/watchlists/1/items/m%201", Reply::empty());
    fixtures::ScriptedDialogs dialogs;
    QObject context;
    // The item starts in list 1 only. The dialog opens after the lists have been read, so the
    // request for it is waited for.
    auto done = fixtures::track(chooseLists(&context, {u"1"_s}, u"m 1"_s));
    QTRY_COMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().kind, u"chooseLists"_s);
    QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), u"Add to list"_s);
    // The dialog's model does the work, so the test calls it directly where the drawn dialog
    // would.
    auto *dialog = qobject_cast<ChooseListsDialog *>(dialogs.last().model.data());
    QVERIFY(dialog);
    QCOMPARE(dialog->rows().size(), 2);
    QCOMPARE(dialog->rows().at(0).toMap().value(u"label"_s).toString(), u"Watchlist"_s);
    QCOMPARE(ticked(*dialog), QStringList{u"1"_s});

    // Refused: the box stays as it was, with the message.
    dialog->toggle(1);
    QTRY_COMPARE(server().count("PUT", "/api/watchlists/f/items/*"), 1);
    QTRY_VERIFY(MessageBar::instance().shown());
    // The tick is final only when the row is no longer busy. Checked earlier, an unchanged box
    // would prove nothing, since the answer might still be on its way.
    QTRY_VERIFY(!dialog->rows().at(1).toMap().value(u"busy"_s).toBool());
    QCOMPARE(ticked(*dialog), QStringList{u"1"_s});

    // Taken: the box changes.
    dialog->toggle(0);
    // The box changes after the server's answer and not at the click, so by the time it is clear
    // the request has been counted.
    QTRY_COMPARE(ticked(*dialog), QStringList());
    QCOMPARE(server().count("DELETE", "/api/watchlists/1/items/*"), 1);

    // Changes are sent one by one while the dialog is open; closing it only ends the task.
    QVERIFY(!done->done);
    dialog->close();
    QTRY_VERIFY(done->done);
}

// The list call still answers with the two lists from init(), so the third row can only come from
// the reply to the POST. The item is then put into the new list without another click.
void TestWatchlists::chooseListsNewListIsTickedAtOnce()
{
    server().route("POST", "/api/watchlists", Reply::json(list(u"n"_s, u"Kids"_s, 0), 201));
    server().route("PUT", "/api/watchlists/n/items/m1", Reply::empty());
    fixtures::ScriptedDialogs dialogs;
    QObject context;
    auto done = fixtures::track(chooseLists(&context, {}, u"m1"_s));
    QTRY_COMPARE(dialogs.requests().size(), 1);
    auto *dialog = qobject_cast<ChooseListsDialog *>(dialogs.last().model.data());
    QVERIFY(dialog);
    dialogs.answerNext(u"Kids"_s);
    dialog->newList();
    // The tick appears once the server has taken the item, so the PUT can be counted right after
    // this.
    QTRY_COMPARE(ticked(*dialog), QStringList{u"n"_s});
    QCOMPARE(dialog->rows().size(), 3);
    QCOMPARE(dialog->rows().last().toMap().value(u"label"_s).toString(), u"Kids"_s);
    QCOMPARE(server().count("PUT", "/api/watchlists/n/items/m1"), 1);
    dialog->close();
    QTRY_VERIFY(done->done);
}

void TestWatchlists::chooseListsFailedLoadShowsNoDialog()
{
    server().route("GET", "/api/watchlists", Reply::json(QJsonObject{{"error", "forbidden"}}, 403));
    fixtures::ScriptedDialogs dialogs;
    QObject context;
    // Without the lists there is nothing to choose from, so the task ends by itself with a message
    // and no dialog is asked for.
    fixtures::wait(chooseLists(&context, {}, u"m1"_s));
    QVERIFY(dialogs.requests().isEmpty());
    QVERIFY(MessageBar::instance().shown());
}

void TestWatchlists::sharingShowsAndRemovesTheLink()
{
    m_lists = ListServer{QJsonArray{list(u"1"_s, {}, 0, true)}, {}};
    m_lists.install(server());
    const auto page = loadedPage();
    fixtures::ScriptedDialogs dialogs;
    // The sheet's task lasts as long as the sheet, so it is tracked while the test switches
    // sharing on and off.
    auto sheetDone = fixtures::track(page->shareSheet(*page->list()));
    QTRY_COMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().kind, u"shareList"_s);
    auto *sheet = qobject_cast<WatchlistShareSheet *>(dialogs.last().model.data());
    QVERIFY(sheet);
    QVERIFY(!sheet->shared());
    QCOMPARE(sheet->link(), QString());

    // Only starts the change. shared() follows once the server has answered, and the end of busy()
    // is awaited before the sheet is used again. The share call returns no token, so the link
    // depends on the lists being read again.
    sheet->setShared(true);
    QTRY_VERIFY(sheet->shared());
    QTRY_VERIFY(!sheet->busy());
    QCOMPARE(bodyOf(server(), u"POST"_s, u"/api/watchlists/1/share"_s), QByteArray(R"({"enabled":true})"));
    // The token stands in the link as one path segment.
    QCOMPARE(sheet->link(), server().baseUrl().toString() + u"/shared/tok%201%2Fx"_s);
    sheet->copyLink();
    QCOMPARE(QGuiApplication::clipboard()->text(), sheet->link());

    sheet->setShared(false);
    QTRY_VERIFY(!sheet->shared());
    QCOMPARE(bodyOf(server(), u"POST"_s, u"/api/watchlists/1/share"_s), QByteArray(R"({"enabled":false})"));
    // Turning sharing off removes the token, and without one there is no link to show or copy.
    QCOMPARE(sheet->link(), QString());
    sheet->close();
    QTRY_VERIFY(sheetDone->done);
}

void TestWatchlists::theShareLinkUsesThePublicAddress()
{
    server().route("GET", "/api/clients/config", Reply::json(QJsonObject{{"publicUrl", "media.example.org/"}}));
    fixtures::wait(m_session->session().refreshConfig());
    const QString link = watchlistShareLink(&m_session->session(), u"abc"_s);
    // The session is shared by all the tests, and a failed comparison returns at once. So the
    // configuration is put back before the first link is checked, or later tests could see the
    // public address.
    server().route("GET", "/api/clients/config", Reply::json(QJsonObject{}));
    fixtures::wait(m_session->session().refreshConfig());
    QCOMPARE(link, u"https://media.example.org/shared/abc"_s);
    // With no public address in the configuration, the link falls back to the address of the
    // server itself.
    QCOMPARE(watchlistShareLink(&m_session->session(), u"abc"_s), server().baseUrl().toString() + u"/shared/abc"_s);
}

void TestWatchlists::askTextAndConfirm()
{
    fixtures::ScriptedDialogs dialogs;
    DialogService *service = DialogService::instance();

    // An empty text is a real answer and comes back as an empty string; a cancel, further down,
    // comes back as no value. Renaming a list relies on this difference.
    dialogs.answerNext(u""_s);
    QCOMPARE(fixtures::wait(service->askText(u"Title"_s, u"Label"_s, u"A hint"_s, u"first"_s)),
             std::optional<QString>(u""_s));
    QCOMPARE(dialogs.last().kind, u"text"_s);
    QCOMPARE(dialogs.last().args.value(u"hint"_s).toString(), u"A hint"_s);
    QCOMPARE(dialogs.last().args.value(u"text"_s).toString(), u"first"_s);
    QCOMPARE(dialogs.last().args.value(u"accept"_s).toString(), u"OK"_s);
    QCOMPARE(dialogs.last().args.value(u"cancel"_s).toString(), u"Cancel"_s);
    dialogs.answerNext(QVariant());
    QCOMPARE(fixtures::wait(service->askText(u"Title"_s, u"Label"_s)), std::nullopt);
    // A hint that isn't given is left out of the arguments altogether rather than passed as an
    // empty text.
    QVERIFY(!dialogs.last().args.contains(u"hint"_s));

    dialogs.answerNext(true);
    QVERIFY(fixtures::wait(service->confirm(u"Sure?"_s, QString(), u"Yes"_s)));
    QCOMPARE(dialogs.last().kind, u"question"_s);
    QCOMPARE(dialogs.last().args.value(u"decline"_s).toString(), u"Cancel"_s);
    QCOMPARE(dialogs.last().args.value(u"accept"_s).toString(), u"Yes"_s);
    // A question closed without an answer counts as no, so whatever asked for the confirmation
    // doesn't go ahead.
    dialogs.answerNext(QVariant());
    QVERIFY(!fixtures::wait(service->confirm(u"Sure?"_s, u"Text"_s, u"Yes"_s)));
}

ORVELO_TEST_MAIN(TestWatchlists)
#include "test_watchlists.moc"
