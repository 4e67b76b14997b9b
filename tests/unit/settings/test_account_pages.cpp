// The account pages: the watch history's paging and rows, the
// notifications and their read mark, the devices with their dialogs, the
// newsletter tile and the home layout's names and saves.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/dialog_service.h"
#include "core/records/json_reader.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "kit/short_date.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "settings/account/devices_screen.h"
#include "settings/account/history_screen.h"
#include "settings/account/home_layout.h"
#include "settings/account/home_layout_screen.h"
#include "settings/myprofile/newsletter_tile.h"
#include "settings/account/notifications_screen.h"
#include "page_test_bed.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::RecordedRequest;
using fixtures::Reply;

namespace {

// Ids and titles carry the entry's position in the whole history, so (100, 20) gives m100 to m119
// and a page can be told from its neighbours. A count of 0 gives an empty array, which the test
// without a total uses as its last page.
QJsonArray historyEntries(int from, int count)
{
    QJsonArray entries;
    for (int i = from; i < from + count; ++i)
        entries.append(QJsonObject{{"itemId", u"m%1"_s.arg(i)}, {"title", u"Film %1"_s.arg(i)}, {"available", true}});
    return entries;
}

// The skips of the history requests so far.
QList<int> skips(const fixtures::FakeServer &server)
{
    // Kept in the order the server recorded them, so one comparison covers the number of pages,
    // their order and any repeat. A request without a skip would read as 0.
    QList<int> list;
    for (const RecordedRequest &request : server.requests()) {
        if (request.path == "/api/history"_L1)
            list.append(request.query.queryItemValue(u"skip"_s).toInt());
    }
    return list;
}

} // namespace

// The test functions share one bed and one fake server. Each scripts the routes it needs, builds
// the page's state object, drives it as a view would, and then compares the state with the
// requests the server recorded. Routes have to be set before the page loads, and the counts rely
// on cleanup() having emptied the request list after the previous row.
class TestAccountPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void historyPagesUntilTheTotal();
    void historyScrollBurstAsksOnce();
    void historyWithoutTotalPagesUntilAnEmptyPage();
    void historyEmpty();
    void historyFailureKeepsEntriesAndRetries();
    void historyRow_data();
    void historyRow();

    void newEpisodes_data();
    void newEpisodes();
    void readMark_data();
    void readMark();
    void unfollowRemovesEveryEntryOfThatSeries();
    void refusedClearKeepsTheLines();
    void noMoreNotificationsThanAskedFor();

    void deviceIcon_data();
    void deviceIcon();
    void removableDevices_data();
    void removableDevices();
    void rename_data();
    void rename();
    void removal_data();
    void removal();
    void approvalReloadsOnce_data();
    void approvalReloadsOnce();

    void newsletterShown_data();
    void newsletterShown();
    void newsletterSwitch_data();
    void newsletterSwitch();
    void changedEmailIsSentTrimmed();

    void sectionLabel_data();
    void sectionLabel();
    void quickChangesKeepOneSaveInFlight();
    void refusedSaveLoadsTheServersLayout();

private:
    // Dereferences the bed, so it can be used only once initTestCase() has built it.
    fixtures::FakeServer &server() { return m_bed->server(); }

    // Before the bed: it watches the requests of the bed's session.
    fixtures::AnswerWatch m_answers;
    // Built in initTestCase() rather than with the object. As it is declared after m_answers it is
    // also destroyed before it, so the watch outlives the session it looks at.
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    QObject m_barHost;
};

// QtTest runs this once, before the first test function. The locale is pinned because many tests
// compare English texts literally.
void TestAccountPages::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    MessageBar::instance().addHost(&m_barHost);
    LTexts::instance().setLocale(u"en"_s);
}

// QtTest runs this after every test function and, for those with data, after every row. That is
// why a row can expect exact request counts and index into the request list from 0.
void TestAccountPages::cleanup()
{
    DialogService::instance()->dismissAll();
    MessageBar::instance().dismiss();
    // A failed comparison returns from the test at once, so the language is put back here and not
    // at the end of the test that changed it.
    LTexts::instance().setLocale(u"en"_s);
    server().clearRequests();
    server().clearRoutes();
    fixtures::settle();
}

// --- watch history -------------------------------------------------------------

void TestAccountPages::historyPagesUntilTheTotal()
{
    // cleanup() has not run before the first test, and the loop below checks "take" on every
    // recorded request, so whatever was recorded earlier has to go first.
    server().clearRequests();
    // Answers by the skip asked for: 0 and 50 give 50 entries each, 100 gives min(50, 120 - 100) =
    // 20, together the 120 of the total.
    server().route(u"GET"_s, u"/api/history"_s, [](const RecordedRequest &request) {
        const int skip = request.query.queryItemValue(u"skip"_s).toInt();
        return Reply::json(QJsonObject{{"total", 120}, {"items", historyEntries(skip, qMin(50, 120 - skip))}});
    });
    HistoryScreenState history;
    // Five calls for three pages: the last two come when 120 of 120 entries are there and must
    // send nothing. Each call waits for the one before, because a call made while the page is busy
    // does not lead to a request of its own.
    for (int i = 0; i < 5; ++i) {
        history.more();
        QTRY_VERIFY(!history.busy());
    }
    QCOMPARE(skips(server()), QList<int>({0, 50, 100}));
    for (const RecordedRequest &request : server().requests())
        QCOMPARE(request.query.queryItemValue(u"take"_s), u"50"_s);
    QCOMPARE(history.rows()->count(), 120);
    QVERIFY(history.emptyText().isEmpty());
}

void TestAccountPages::historyScrollBurstAsksOnce()
{
    // The delay keeps the first answer away while the loop below makes its calls.
    server().route(u"GET"_s, u"/api/history"_s,
                   Reply::json(QJsonObject{{"total", 120}, {"items", historyEntries(0, 50)}}).delay(200));
    HistoryScreenState history;
    // The event loop does not run between these calls, so the first starts a request and the other
    // five find it still on its way. They are dropped, not queued: one request and 50 rows remain,
    // although the total promises more.
    for (int i = 0; i < 6; ++i)
        history.more();
    QTRY_VERIFY(!history.busy());
    QCOMPARE(skips(server()), QList<int>({0}));
    QCOMPARE(history.rows()->count(), 50);
}

void TestAccountPages::historyWithoutTotalPagesUntilAnEmptyPage()
{
    // The clamp gives 50 entries at skip 0, 20 at skip 50 and none at skip 70. Its lower bound
    // keeps the count from going negative should a page beyond the end be asked for.
    server().route(u"GET"_s, u"/api/history"_s, [](const RecordedRequest &request) {
        const int skip = request.query.queryItemValue(u"skip"_s).toInt();
        // 70 entries, and no total: a short page is not the end yet.
        return Reply::json(QJsonObject{{"weekHours", 2.25}, {"items", historyEntries(skip, std::clamp(70 - skip, 0, 50))}});
    });
    HistoryScreenState history;
    // The third call gets the empty page that ends the list; the fourth shows that nothing is
    // asked after it.
    for (int i = 0; i < 4; ++i) {
        history.more();
        QTRY_VERIFY(!history.busy());
    }
    // The third skip is 70, not 100: it follows the number of entries received, not the number of
    // pages times 50.
    QCOMPARE(skips(server()), QList<int>({0, 50, 70}));
    QVERIFY(history.complete());
    QCOMPARE(history.rows()->count(), 70);
    QVERIFY(history.emptyText().isEmpty());
    // Hours are shown with one decimal, so 2.25 becomes 2.3, and the month's hours, absent from
    // the answer, count as 0.0.
    QCOMPARE(history.hoursLine(), u"2.3 h this week \u00B7 0.0 h this month"_s);
}

void TestAccountPages::historyEmpty()
{
    server().route(u"GET"_s, u"/api/history"_s, Reply::json(QJsonObject{}));
    HistoryScreenState history;
    // Until the first answer both texts are empty, so the page does not claim an empty history
    // before it knows of one.
    QVERIFY(history.hoursLine().isEmpty());
    QVERIFY(history.emptyText().isEmpty());
    history.more();
    QTRY_VERIFY(!history.hoursLine().isEmpty());
    QCOMPARE(history.hoursLine(), u"0.0 h this week \u00B7 0.0 h this month"_s);
    QCOMPARE(history.emptyText(), u"You have not watched anything yet."_s);
    // An answer without items is an empty page and ends the list, so this call must not send a
    // second request. Settling before the count gives an unwanted one the chance to show up.
    history.more();
    fixtures::settle();
    QCOMPARE(skips(server()), QList<int>({0}));
}

void TestAccountPages::historyFailureKeepsEntriesAndRetries()
{
    // Captured by reference, so the handler can fail the second request alone and answer the ones
    // before and after it.
    int calls = 0;
    server().route(u"GET"_s, u"/api/history"_s, [&calls](const RecordedRequest &request) {
        const int skip = request.query.queryItemValue(u"skip"_s).toInt();
        if (++calls == 2)
            return Reply::error(u"busy"_s, 503);
        return Reply::json(QJsonObject{{"total", 120}, {"items", historyEntries(skip, 50)}});
    });
    HistoryScreenState history;
    history.more();
    QTRY_VERIFY(!history.busy());
    history.more();
    QTRY_COMPARE(history.error(), u"busy"_s);
    // A failure has to end the busy state as well, or the next more() would be dropped like the
    // calls of a scroll burst.
    QVERIFY(!history.busy());
    QCOMPARE(history.rows()->count(), 50);
    history.more();
    QTRY_COMPARE(history.rows()->count(), 100);
    // The failed page is asked for again with the same skip of 50, since no entries were added for
    // it. Moving on to 100 would leave a gap in the list.
    QCOMPARE(skips(server()), QList<int>({0, 50, 50}));
    // The error line stays for the visit.
    QCOMPARE(history.error(), u"busy"_s);
}

void TestAccountPages::historyRow_data()
{
    QTest::addColumn<QJsonObject>("entry");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle"); // %1: the date of the entry
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("type");     // of the card it opens

    const QString seen = u"2025-03-05T09:07:00Z"_s;
    // The show's name takes the title line and the episode's own title moves to the subtitle,
    // behind its numbers. Minutes are cut, not rounded: 42.9 shows as 42.
    QTest::newRow("episode") << QJsonObject{{"itemId", "e1"}, {"itemType", "Episode"}, {"showTitle", "The Show"},
                                            {"title", "Pilot"}, {"seasonNumber", 2}, {"episodeNumber", 5},
                                            {"lastSeenUtc", seen}, {"minutes", 42.9}, {"device", "TV"},
                                            {"available", true}}
                             << u"The Show"_s << u"S2E5 \u00B7 Pilot  \u00B7  %1  \u00B7  42 min  \u00B7  TV"_s << true
                             << u"Episode"_s;
    // A season without an episode number gives no "S2E" prefix at all. The date comes from
    // startedAtUtc when lastSeenUtc is absent, missing minutes read as 0, and without an itemType
    // the card opens as a Movie.
    QTest::newRow("episode without numbers")
        << QJsonObject{{"itemId", "e2"}, {"showTitle", "The Show"}, {"title", "Pilot"}, {"seasonNumber", 2},
                       {"startedAtUtc", seen}, {"available", true}}
        << u"The Show"_s << u"Pilot  \u00B7  %1  \u00B7  0 min"_s << true << u"Movie"_s;
    // An absent date or device takes its separator along, so the subtitle is just the minutes.
    QTest::newRow("no dates") << QJsonObject{{"itemId", "m1"}, {"title", "Film"}, {"minutes", 90}, {"available", true}}
                              << u"Film"_s << u"90 min"_s << true << u"Movie"_s;
    // A lastSeenUtc that is present but cannot be parsed does not fall back to startedAtUtc: the
    // date is left out. The entry has no "available" either, which counts as not available.
    QTest::newRow("a date that does not parse")
        << QJsonObject{{"itemId", "m1"}, {"title", "Film"}, {"lastSeenUtc", "soon"}, {"startedAtUtc", seen}}
        << u"Film"_s << u"0 min"_s << false << u"Movie"_s;
    QTest::newRow("not available") << QJsonObject{{"itemId", "m1"}, {"title", "Gone"}, {"available", false}}
                                   << u"Gone"_s << u"0 min"_s << false << u"Movie"_s;
    // Being available is not enough: without an item id there is nothing to open, so the row is
    // disabled.
    QTest::newRow("no id") << QJsonObject{{"title", "Nameless"}, {"available", true}} << u"Nameless"_s << u"0 min"_s
                           << false << u"Movie"_s;
}

void TestAccountPages::historyRow()
{
    QFETCH(QJsonObject, entry);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(bool, enabled);
    QFETCH(QString, type);

    const HistoryEntry read = HistoryEntry::fromJson(entry);
    QCOMPARE(read.rowTitle(), title);
    // Has to be the same moment as "seen" in the data function. The expected text goes through
    // shortDate() too, so these rows check where the date stands and not how it is written.
    const QString date = shortDate(*JsonReader::parseDateTime(u"2025-03-05T09:07:00Z"_s), u"en"_s);
    // arg() is called only where the text holds a %1, because Qt prints a warning when the marker
    // is missing.
    QCOMPARE(read.subtitle(u"en"_s), subtitle.contains(u"%1"_s) ? subtitle.arg(date) : subtitle);
    QCOMPARE(read.enabled(), enabled);
    QCOMPARE(read.card().type, type);
    QCOMPARE(read.card().id, entry.value("itemId").toString());
    // The card gets the entry's own title, not the row's: for the episode that is "Pilot", while
    // the row reads "The Show". An entry without an id compares as an empty string on both sides.
    QCOMPARE(read.card().title, entry.value("title").toString());
}

// --- notifications ---------------------------------------------------------------

void TestAccountPages::newEpisodes_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<QString>("subtitle");

    // A default QJsonValue is null, not undefined, so these rows carry "data": null. That reads as
    // one new episode, whereas an explicit count of 0 stays 0.
    const QJsonValue none;
    // The language is part of the row's name, so a failure tells which of the two translations it
    // concerns.
    for (const QString &language : {u"en"_s, u"nl"_s}) {
        const bool nl = language == "nl"_L1;
        QTest::addRow("%s three", qPrintable(language))
            << language << QJsonValue(QJsonObject{{"count", 3}})
            << (nl ? u"3 nieuwe afleveringen"_s : u"3 new episodes"_s);
        QTest::addRow("%s without data", qPrintable(language))
            << language << none << (nl ? u"1 nieuwe aflevering"_s : u"1 new episode"_s);
        // Zero takes the plural in both languages; only a count of 1 takes the singular.
        QTest::addRow("%s zero", qPrintable(language))
            << language << QJsonValue(QJsonObject{{"count", 0}})
            << (nl ? u"0 nieuwe afleveringen"_s : u"0 new episodes"_s);
    }
}

void TestAccountPages::newEpisodes()
{
    QFETCH(QString, language);
    QFETCH(QJsonValue, data);
    QFETCH(QString, subtitle);

    // subtitle() takes no language here, unlike the history entry's, but reads the shared texts,
    // so the locale has to be set before the call.
    LTexts::instance().setLocale(language);
    QJsonObject object{{"kind", "new_episodes"}, {"title", "Show"}};
    if (!data.isUndefined())
        object.insert("data", data);
    QCOMPARE(NotificationEntry::fromJson(object).subtitle(), subtitle);
    // Another kind shows only its date; a date that does not parse, nothing.
    object.insert("kind", "other");
    // The count inserted above may still be in the object, so an empty result also shows that it
    // is ignored for this other kind.
    object.insert("createdAtUtc", "nonsense");
    QCOMPARE(NotificationEntry::fromJson(object).subtitle(), QString());
}

void TestAccountPages::readMark_data()
{
    QTest::addColumn<int>("unread");
    QTest::addColumn<int>("readStatus"); // of the POST
    QTest::addColumn<int>("posts");
    QTest::addColumn<int>("count");      // the bell's afterwards (5 before)
    QTest::addColumn<QString>("error");

    // The answer's "unread" decides, not the entries: the first entry below has read set to false,
    // yet with 0 unread nothing is posted and the bell keeps its 5.
    QTest::newRow("none unread") << 0 << 204 << 0 << 5 << QString();
    QTest::newRow("two unread") << 2 << 204 << 1 << 0 << QString();
    // The bell goes to 0 only when the server accepts the mark. Refused, it stays at 5 and the
    // page shows the error.
    QTest::newRow("the mark refused") << 2 << 500 << 1 << 5 << u"http_500"_s;
}

void TestAccountPages::readMark()
{
    QFETCH(int, unread);
    QFETCH(int, readStatus);
    QFETCH(int, posts);
    QFETCH(int, count);
    QFETCH(QString, error);

    // The second entry leaves out "read" and "itemId". A missing "read" must not make a line new,
    // and without an item the line cannot be opened.
    const QJsonArray items{QJsonObject{{"kind", "new_episodes"}, {"title", "A"}, {"read", false}, {"itemId", "s1"}},
                           QJsonObject{{"kind", "other"}, {"title", "B"}}};
    server().route(u"GET"_s, u"/api/notifications"_s, Reply::json(QJsonObject{{"items", items}, {"unread", unread}}));
    server().route(u"GET"_s, u"/api/follows"_s, Reply::json(QJsonArray{}));
    // The refusal is plain text without an error code to read, so the page falls back on the
    // status and reports http_500.
    server().route(u"POST"_s, u"/api/notifications/read"_s,
                   readStatus == 500 ? Reply::text("no", 500) : Reply::empty(readStatus));
    // The bell's count is static and outlives the page, so it is set for every row. 5 differs from
    // the unread numbers of the answers, so an untouched bell can be told from one that was
    // written to.
    NotificationsScreen::unread().setCount(5);

    NotificationsScreenState page;
    // Every request the page makes is counted as it ends, so once none is
    // running the count of read marks is final, whatever the timing.
    QNetworkAccessManager *client = page.api()->client().get();
    int sent = 0;
    const auto counter = connect(client, &QNetworkAccessManager::finished, [&sent](QNetworkReply *reply) {
        if (reply->url().path() == "/api/notifications/read"_L1)
            ++sent;
    });
    // QNetworkAccessManager is the parent of the replies it creates, so its children are the
    // requests made through it. Finished replies can linger until they are deleted, hence the
    // check on isFinished().
    const auto running = [client] {
        const QList<QNetworkReply *> replies = client->findChildren<QNetworkReply *>();
        return std::count_if(replies.cbegin(), replies.cend(), [](QNetworkReply *r) { return !r->isFinished(); });
    };
    page.load();
    QTRY_VERIFY(page.loaded());
    // loaded() can turn true while the read mark is still on its way, so both waits are needed
    // before the counts are compared.
    QTRY_COMPARE(running(), 0);
    // The lambda holds a reference to the local "sent" and has no context object to end the
    // connection, so it is cut here while the variable still exists.
    disconnect(counter);
    QCOMPARE(sent, posts);
    // The client's count and the server's must agree, so a mark that was sent twice or never
    // arrived would show.
    QCOMPARE(server().count(u"POST"_s, u"/api/notifications/read"_s), posts);
    QTRY_COMPARE(NotificationsScreen::unread().count(), count);
    QTRY_COMPARE(page.error(), error);
    if (posts)
        QCOMPARE(server().last().body, QByteArray("{}"));
    QCOMPARE(server().requests().first().rawQuery, u"take=60"_s);

    // The lines keep their marks for the visit.
    const QList<QVariantMap> lines = page.lines();
    QCOMPARE(lines.size(), 2);
    // Still new although the mark was posted: reading the page clears the bell, not the marks of
    // the lines on screen.
    QCOMPARE(lines.at(0).value(u"isNew"_s).toBool(), true);
    QCOMPARE(lines.at(1).value(u"isNew"_s).toBool(), false);
    QCOMPARE(lines.at(1).value(u"openable"_s).toBool(), false);
}

void TestAccountPages::unfollowRemovesEveryEntryOfThatSeries()
{
    const auto series = [](const QString &id, const QString &title) {
        return QJsonObject{{"id", id}, {"title", title}};
    };
    server().route(u"GET"_s, u"/api/notifications"_s, Reply::json(QJsonObject{}));
    // The same series is listed twice, at 0 and 2, and its id holds a slash, so that one call
    // tests both the removal by id and the encoding of the path.
    server().route(u"GET"_s, u"/api/follows"_s,
                   Reply::json(QJsonArray{series("a/1", "A"), series("b", "B"), series("a/1", "A again"),
                                          series("c", "C")}));
    server().route(u"DELETE"_s, u"/api/items/*/follow"_s, Reply::empty());
    NotificationsScreenState page;
    page.load();
    QTRY_VERIFY(page.loaded());
    QCOMPARE(page.emptyText(), u"No notifications."_s);

    // The argument is the position in the followed list, here "A again". Its id a/1 also removes
    // the entry at 0, which leaves b and c.
    page.unfollow(2);
    QTRY_COMPARE(page.followed().size(), 2);
    // The slash has to go out as %2F, or the id would split into two path segments. With the
    // DELETE still the last request, the list has shrunk without being loaded again.
    QCOMPARE(server().last().path, u"/api/items/a%2F1/follow"_s);
    QCOMPARE(page.followed().at(0).id, u"b"_s);
    QCOMPARE(page.followed().at(1).id, u"c"_s);
}

void TestAccountPages::refusedClearKeepsTheLines()
{
    server().route(u"GET"_s, u"/api/notifications"_s,
                   Reply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"title", "A"}}}}}));
    server().route(u"GET"_s, u"/api/follows"_s, Reply::json(QJsonArray{}));
    server().route(u"DELETE"_s, u"/api/notifications"_s, Reply::error(u"forbidden"_s, 403));
    NotificationsScreenState page;
    page.load();
    QTRY_VERIFY(page.loaded());
    page.clear();
    // The message is the sign that the refusal has arrived. Counting the lines before that would
    // prove nothing, as the request could still be running.
    QTRY_VERIFY(MessageBar::instance().shown());
    QCOMPARE(MessageBar::instance().text(), errorText(L::of(), u"forbidden"_s));
    QCOMPARE(page.lines().size(), 1);
    QVERIFY(page.emptyText().isEmpty());
}

void TestAccountPages::noMoreNotificationsThanAskedFor()
{
    // Ten entries more than the page asks for, as from a server that ignores "take". The page has
    // to cut the list itself.
    QJsonArray items;
    for (int i = 0; i < NotificationsScreenState::take + 10; ++i)
        items.append(QJsonObject{{"title", u"N%1"_s.arg(i)}});
    server().route(u"GET"_s, u"/api/notifications"_s, Reply::json(QJsonObject{{"items", items}}));
    server().route(u"GET"_s, u"/api/follows"_s, Reply::json(QJsonArray{QJsonObject{{"id", "s"}, {"title", "S"}}}));
    NotificationsScreenState page;
    page.load();
    QTRY_VERIFY(page.loaded());
    const QList<QVariantMap> lines = page.lines();
    QCOMPARE(lines.size(), NotificationsScreenState::take);
    // The cut keeps the first entries, so the last line is number take - 1.
    QCOMPARE(lines.last().value(u"title"_s).toString(), u"N%1"_s.arg(NotificationsScreenState::take - 1));
    // The followed series come after the notifications, under their heading.
    QCOMPARE(page.rows()->count(), NotificationsScreenState::take + 2);
    // Rows 0 to take - 1 are the notifications, row "take" is the heading and row take + 1 the one
    // series, which makes the take + 2 rows counted above.
    QCOMPARE(page.rows()->at(NotificationsScreenState::take).toMap().value(u"kind"_s).toString(), u"heading"_s);
    QCOMPARE(page.follows().first().value(u"title"_s).toString(), u"S"_s);
}

// --- devices ---------------------------------------------------------------------

void TestAccountPages::deviceIcon_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("icon");
    // The platform's case does not matter, as this row and the one with iOS show. An empty
    // platform gets the general icon.
    QTest::newRow("WINDOWS") << u"WINDOWS"_s << u"computer"_s;
    QTest::newRow("firetv") << u"firetv"_s << u"tv"_s;
    QTest::newRow("ios") << u"iOS"_s << u"smartphone"_s;
    QTest::newRow("web") << u"web"_s << u"public"_s;
    QTest::newRow("none") << QString() << u"devices_other"_s;
}

void TestAccountPages::deviceIcon()
{
    QFETCH(QString, platform);
    QFETCH(QString, icon);
    QCOMPARE(SignedInDevice::icon(platform), icon);
}

void TestAccountPages::removableDevices_data()
{
    QTest::addColumn<QJsonArray>("devices");
    QTest::addColumn<QList<bool>>("removable");

    // Only a JSON true marks the current device. The text "yes" does not, so d3 counts as another
    // device and can be removed.
    QTest::newRow("current and others")
        << QJsonArray{QJsonObject{{"id", "d1"}, {"isCurrent", true}}, QJsonObject{{"id", "d2"}},
                      QJsonObject{{"id", "d3"}, {"isCurrent", "yes"}}}
        << QList<bool>{false, true, true};
    // With no device marked current, the page cannot tell which one it runs on, so it offers none
    // of them for removal.
    QTest::newRow("none marked current")
        << QJsonArray{QJsonObject{{"id", "d1"}}, QJsonObject{{"id", "d2"}, {"isCurrent", false}}}
        << QList<bool>{false, false};
}

void TestAccountPages::removableDevices()
{
    QFETCH(QJsonArray, devices);
    QFETCH(QList<bool>, removable);

    server().route(u"GET"_s, u"/api/devices"_s, Reply::json(devices));
    server().route(u"DELETE"_s, u"/api/devices/*"_s, Reply::empty());
    fixtures::ScriptedDialogs dialogs;
    DevicesScreenState page;
    page.load();
    QTRY_VERIFY(page.list().has_value());
    for (int i = 0; i < removable.size(); ++i) {
        // Checked on the page and on the line handed to the view, which have to agree for each
        // device.
        QCOMPARE(page.removable(i), removable.at(i));
        QCOMPARE(page.deviceLines().at(i).value(u"removable"_s).toBool(), removable.at(i));
        // The page refuses it whatever the view offers.
        if (!removable.at(i))
            page.remove(i);
    }
    fixtures::settle();
    // A refused removal stops before the question, so neither a dialog nor a DELETE may appear.
    QVERIFY(dialogs.requests().isEmpty());
    QCOMPARE(server().count(u"DELETE"_s, u"/api/devices/*"_s), 0);
}

void TestAccountPages::rename_data()
{
    QTest::addColumn<QVariant>("typed"); // invalid: cancelled
    QTest::addColumn<int>("status");     // of the PUT
    QTest::addColumn<QByteArray>("body"); // empty: nothing sent

    QTest::newRow("trimmed") << QVariant(u"  TV  "_s) << 204 << QByteArray(R"({"name":"TV"})");
    // A name of blanks only is empty after trimming and is treated like a cancelled dialog: no PUT
    // and no reload.
    QTest::newRow("blanks") << QVariant(u"   "_s) << 204 << QByteArray();
    QTest::newRow("cancelled") << QVariant() << 204 << QByteArray();
    QTest::newRow("refused") << QVariant(u"TV"_s) << 403 << QByteArray(R"({"name":"TV"})");
}

void TestAccountPages::rename()
{
    QFETCH(QVariant, typed);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    server().route(u"GET"_s, u"/api/devices"_s,
                   Reply::json(QJsonArray{QJsonObject{{"id", "d 1"}, {"name", "Den"}, {"platform", "web"}}}));
    server().route(u"PUT"_s, u"/api/devices/*"_s,
                   status == 204 ? Reply::empty() : Reply::error(u"forbidden"_s, status));
    fixtures::ScriptedDialogs dialogs;
    // The answer has to be queued before rename() opens its dialog.
    dialogs.answerNext(typed);
    DevicesScreenState page;
    page.load();
    QTRY_VERIFY(page.list().has_value());

    page.rename(0);
    QTRY_COMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), u"Rename"_s);
    QCOMPARE(dialogs.last().args.value(u"label"_s).toString(), u"Device name"_s);
    if (body.isEmpty()) {
        fixtures::settle();
        QCOMPARE(server().count(u"PUT"_s, u"/api/devices/*"_s), 0);
        QCOMPARE(server().count(u"GET"_s, u"/api/devices"_s), 1);
        return;
    }
    if (status != 204) {
        // Refused: the message bar tells it, the page's error line does
        // not, and the list is not loaded again.
        QTRY_VERIFY(MessageBar::instance().shown());
        QCOMPARE(MessageBar::instance().text(), errorText(L::of(), u"forbidden"_s));
        QCOMPARE(page.error(), QString());
        fixtures::settle();
        QCOMPARE(server().count(u"GET"_s, u"/api/devices"_s), 1);
        QCOMPARE(page.deviceLines().at(0).value(u"name"_s).toString(), u"Den"_s);
        return;
    }
    // An accepted rename loads the list again, so the requests are GET, PUT, GET and the PUT
    // stands at index 1.
    QTRY_COMPARE(server().count(u"GET"_s, u"/api/devices"_s), 2);
    QCOMPARE(server().count(u"PUT"_s, u"/api/devices/*"_s), 1);
    const RecordedRequest put = server().requests().at(1);
    // The id "d 1" holds a space, which must be encoded in the path.
    QCOMPARE(put.path, u"/api/devices/d%201"_s);
    QCOMPARE(put.body, body);
}

void TestAccountPages::removal_data()
{
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<int>("deletes");
    QTest::newRow("cancelled") << QVariant(false) << 0;
    // Closing the dialog without a choice gives an invalid QVariant, which has to count as a no.
    QTest::newRow("dismissed") << QVariant() << 0;
    QTest::newRow("confirmed") << QVariant(true) << 1;
}

void TestAccountPages::removal()
{
    QFETCH(QVariant, answer);
    QFETCH(int, deletes);

    // Both handlers below capture this array by reference: the DELETE takes "d 2" out of it, and
    // the GET that follows answers with the two devices left.
    QJsonArray devices{QJsonObject{{"id", "d1"}, {"isCurrent", true}}, QJsonObject{{"id", "d 2"}, {"name", "Phone"}},
                       QJsonObject{{"id", "d3"}, {"name", "TV"}}};
    server().route(u"GET"_s, u"/api/devices"_s, [&devices](const RecordedRequest &) { return Reply::json(devices); });
    server().route(u"DELETE"_s, u"/api/devices/*"_s, [&devices](const RecordedRequest &) {
        devices.removeAt(1);
        return Reply::empty();
    });
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(answer);
    DevicesScreenState page;
    page.load();
    QTRY_VERIFY(page.list().has_value());
    // The line after the removed one stays the same row of the model.
    const QPersistentModelIndex third(page.rows()->index(2));
    page.remove(1);
    QTRY_COMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), u"Remove Phone?"_s);
    // One GET for the first load, and a second only when a device was really removed.
    QTRY_COMPARE(server().count(u"GET"_s, u"/api/devices"_s), 1 + deletes);
    fixtures::settle();
    QCOMPARE(server().count(u"DELETE"_s, u"/api/devices/*"_s), deletes);
    if (deletes)
        QCOMPARE(server().requests().at(1).path, u"/api/devices/d%202"_s);
    // Reloaded after a removal: the device is gone from the lines.
    QTRY_COMPARE(page.rows()->count(), 3 - deletes);
    // A model reset would invalidate persistent indexes, so this holds only if the reload removes
    // the one row. Afterwards "third" has moved from row 2 to row 1, or stays at 2 when nothing
    // was removed, and still names the TV.
    QVERIFY(third.isValid());
    QCOMPARE(page.rows()->at(third.row()).toMap().value(u"name"_s).toString(), u"TV"_s);
}

void TestAccountPages::approvalReloadsOnce_data()
{
    QTest::addColumn<QVariantList>("answers");
    QTest::addColumn<int>("lookups");
    // Without a code there is nothing to look up, so the second dialog is never reached.
    QTest::newRow("cancelled at the code") << QVariantList{QVariant()} << 0;
    QTest::newRow("declined") << QVariantList{u"abc"_s, false} << 1;
    QTest::newRow("approved") << QVariantList{u"abc"_s, true} << 1;
}

void TestAccountPages::approvalReloadsOnce()
{
    QFETCH(QVariantList, answers);
    QFETCH(int, lookups);

    server().route(u"GET"_s, u"/api/devices"_s, Reply::json(QJsonArray{}));
    server().route(u"GET"_s, u"/api/quick-connect/*"_s, Reply::json(QJsonObject{{"name", "TV"}}));
    server().route(u"POST"_s, u"/api/quick-connect/approve"_s, Reply::empty());
    fixtures::ScriptedDialogs dialogs;
    // Queued in the order the flow asks: first the code, then the confirmation.
    for (const QVariant &answer : answers)
        dialogs.answerNext(answer);
    DevicesScreenState page;
    page.load();
    QTRY_VERIFY(page.list().has_value());
    fixtures::wait(page.approval());
    fixtures::settle();
    QCOMPARE(server().count(u"GET"_s, u"/api/quick-connect/*"_s), lookups);
    // One GET from load() and one after the approval flow. The second comes however the flow
    // ended, also when it was cancelled or declined.
    QCOMPARE(server().count(u"GET"_s, u"/api/devices"_s), 2);
}

// --- newsletter ------------------------------------------------------------------

void TestAccountPages::newsletterShown_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("line");

    const QString ask = u"Add an email address to receive the newsletter."_s;
    // A disabled newsletter hides the tile and switches it off, even if the server still says
    // subscribed.
    QTest::newRow("disabled") << 200 << QJsonObject{{"enabled", false}, {"subscribed", true}} << false << false
                              << ask;
    // The text "true" is not the boolean true, so the tile stays hidden.
    QTest::newRow("enabled as text") << 200 << QJsonObject{{"enabled", "true"}} << false << false << ask;
    // The body says enabled, but with status 500 it is not used.
    QTest::newRow("no answer") << 500 << QJsonObject{{"enabled", true}} << false << false << ask;
    // Subscribed without an address does not count as on, and the line asks for an address
    // instead.
    QTest::newRow("subscribed without address")
        << 200 << QJsonObject{{"enabled", true}, {"subscribed", true}} << true << false << ask;
    QTest::newRow("subscribed") << 200
                                << QJsonObject{{"enabled", true}, {"subscribed", true}, {"email", "a@b.nl"}}
                                << true << true << u"a@b.nl"_s;
}

void TestAccountPages::newsletterShown()
{
    QFETCH(int, status);
    QFETCH(QJsonObject, answer);
    QFETCH(bool, shown);
    QFETCH(bool, on);
    QFETCH(QString, line);

    server().route(u"GET"_s, u"/api/newsletter"_s, Reply::json(answer, status));
    NewsletterTileState tile;
    tile.load();
    // Waiting for the request first keeps the busy check from passing before anything was asked.
    // Waiting for shown() would not do, as it stays false in several rows.
    QTRY_COMPARE(server().count(u"GET"_s, u"/api/newsletter"_s), 1);
    QTRY_VERIFY(!tile.busy());
    QCOMPARE(tile.shown(), shown);
    QCOMPARE(tile.on(), on);
    QCOMPARE(tile.line(), line);
}

void TestAccountPages::newsletterSwitch_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<bool>("on");            // the switch asks for
    QTest::addColumn<QVariant>("typed");     // the address question's answer; invalid: not asked or cancelled
    QTest::addColumn<int>("questions");
    QTest::addColumn<QByteArray>("body");    // empty: nothing sent
    QTest::addColumn<int>("status");         // of the PUT

    const QJsonObject without{{"enabled", true}};
    const QJsonObject with{{"enabled", true}, {"email", "a@b.nl"}};
    QTest::newRow("on without address, cancelled") << without << true << QVariant() << 1 << QByteArray() << 204;
    QTest::newRow("on without address, blank") << without << true << QVariant(u"  "_s) << 1 << QByteArray() << 204;
    // Bodies are compared byte for byte, so the order of the keys counts too: subscribed before
    // email. The typed address is trimmed before it is sent.
    QTest::newRow("on without address, typed")
        << without << true << QVariant(u" c@d.nl "_s) << 1 << QByteArray(R"({"subscribed":true,"email":"c@d.nl"})") << 204;
    // With an address known there is no question, and the address is left out of the body.
    QTest::newRow("on with address") << with << true << QVariant() << 0 << QByteArray(R"({"subscribed":true})") << 204;
    QTest::newRow("refused") << with << true << QVariant() << 0 << QByteArray(R"({"subscribed":true})") << 403;
    QTest::newRow("off") << QJsonObject{{"enabled", true}, {"email", "a@b.nl"}, {"subscribed", true}} << false
                         << QVariant() << 0 << QByteArray(R"({"subscribed":false})") << 204;
}

void TestAccountPages::newsletterSwitch()
{
    QFETCH(QJsonObject, answer);
    QFETCH(bool, on);
    QFETCH(QVariant, typed);
    QFETCH(int, questions);
    QFETCH(QByteArray, body);
    QFETCH(int, status);

    server().route(u"GET"_s, u"/api/newsletter"_s, Reply::json(answer));
    server().route(u"PUT"_s, u"/api/newsletter"_s,
                   status == 204 ? Reply::empty() : Reply::error(u"forbidden"_s, status));
    fixtures::ScriptedDialogs dialogs;
    // An answer is queued only where a question is expected, so none is left over in the other
    // rows.
    if (questions)
        dialogs.answerNext(typed);
    NewsletterTileState tile;
    tile.load();
    // The switch depends on the loaded answer: whether an address is known decides if a question
    // is asked.
    QTRY_VERIFY(tile.shown());
    fixtures::wait(tile.setSubscribed(on));
    fixtures::settle();
    QCOMPARE(dialogs.requests().size(), questions);
    if (questions) {
        QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), u"Newsletter"_s);
        QCOMPARE(dialogs.last().args.value(u"label"_s).toString(), u"Email"_s);
    }
    QCOMPARE(server().count(u"PUT"_s, u"/api/newsletter"_s), body.isEmpty() ? 0 : 1);
    if (status != 204) {
        // Refused: the message bar tells it and the tile keeps its answer.
        QCOMPARE(server().requests().at(1).body, body);
        QTRY_VERIFY(MessageBar::instance().shown());
        QCOMPARE(MessageBar::instance().text(), errorText(L::of(), u"forbidden"_s));
        // The answer of this row had no subscription, so the refused switch must read off again.
        QCOMPARE(tile.on(), false);
    } else if (!body.isEmpty()) {
        QCOMPARE(server().requests().at(1).body, body);
        // An accepted change is followed by a fresh load, which gives the tile the server's state.
        QTRY_COMPARE(server().count(u"GET"_s, u"/api/newsletter"_s), 2);
    } else {
        // A cancelled or blank address is no error, so no message appears.
        QVERIFY(!MessageBar::instance().shown());
    }
}

void TestAccountPages::changedEmailIsSentTrimmed()
{
    server().route(u"GET"_s, u"/api/newsletter"_s,
                   Reply::json(QJsonObject{{"enabled", true}, {"subscribed", true}, {"email", "a@b.nl"}}));
    server().route(u"PUT"_s, u"/api/newsletter"_s, Reply::empty());
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(u"  c@d.nl  "_s);
    NewsletterTileState tile;
    tile.load();
    QTRY_VERIFY(tile.shown());
    fixtures::wait(tile.askEmail());
    // The dialog opens with the current address filled in.
    QCOMPARE(dialogs.last().args.value(u"text"_s).toString(), u"a@b.nl"_s);
    QTRY_COMPARE(server().count(u"PUT"_s, u"/api/newsletter"_s), 1);
    // Request 0 is the tile's GET and request 1 the PUT. The changed address goes out together
    // with the subscription, in one body.
    QCOMPARE(server().requests().at(1).body, QByteArray(R"({"subscribed":true,"email":"c@d.nl"})"));
}

// --- home layout -----------------------------------------------------------------

void TestAccountPages::sectionLabel_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("label");

    QTest::newRow("continue") << u"en"_s << u"continue"_s << u"Continue watching"_s;
    QTest::newRow("watchlist nl") << u"nl"_s << u"watchlist"_s << u"Mijn kijklijst"_s;
    // "x" is no type with a label, so this name can only come from the layout's "rows" entry with
    // the same id, which gives the type and the library.
    QTest::newRow("rec: named by its row") << u"en"_s << u"rec:x:7"_s << u"Top unwatched in Films"_s;
    // Without such an entry the id itself is taken apart: the type follows "rec:" and the library
    // is the last part. The 3 in between is not part of the label.
    QTest::newRow("rec: without rows entry") << u"en"_s << u"rec:recentlyReleased:3:7"_s
                                             << u"Recently released in Films"_s;
    // The genre in the id does not reach the label, which speaks of "a genre"; the actor's label
    // below likewise names nobody.
    QTest::newRow("rec: genre") << u"en"_s << u"rec:topInGenre:Drama:7"_s << u"Top a genre in Films"_s;
    QTest::newRow("rec: actor nl") << u"nl"_s << u"rec:topByActor:9:7"_s << u"Met een acteur"_s;
    // A library missing from the layout leaves the name empty, so the label ends in a space.
    // Collections and "recent:" sections do the same.
    QTest::newRow("rec: unknown library") << u"en"_s << u"rec:recentlyWatched:8"_s << u"Recently watched in "_s;
    // A type without a label gives the id back unchanged, so the section still has something to
    // show.
    QTest::newRow("rec: unknown type") << u"en"_s << u"rec:mystery:7"_s << u"rec:mystery:7"_s;
    QTest::newRow("seasonal with season") << u"en"_s << u"rec:seasonal:christmas:7"_s << u"Christmas favourites"_s;
    QTest::newRow("seasonal with season nl") << u"nl"_s << u"rec:seasonal:summer:7"_s << u"Voor de zomer"_s;
    // The part after "seasonal" is the season only if a library follows it. Here 7 is the library,
    // so the general label is used.
    QTest::newRow("seasonal without season") << u"en"_s << u"rec:seasonal:7"_s << u"Seasonal favourites"_s;
    QTest::newRow("seasonal without season nl") << u"nl"_s << u"rec:seasonal:7"_s << u"Seizoensfavorieten"_s;
    QTest::newRow("collection") << u"en"_s << u"collection:5"_s << u"Part of Heists"_s;
    QTest::newRow("missing collection") << u"nl"_s << u"collection:6"_s << u"Onderdeel van "_s;
    QTest::newRow("recent") << u"en"_s << u"recent:7"_s << u"Recently added in Films"_s;
    QTest::newRow("missing library") << u"en"_s << u"recent:8"_s << u"Recently added in "_s;
}

void TestAccountPages::sectionLabel()
{
    QFETCH(QString, language);
    QFETCH(QString, id);
    QFETCH(QString, label);

    // The library's id is a number here and the collection's a string, while section ids are
    // always text. Both forms have to match, so ids must be compared as text.
    const HomeLayout layout = HomeLayout::fromJson(QJsonObject{
        {"libraries", QJsonArray{QJsonObject{{"id", 7}, {"name", "Films"}}}},
        {"collections", QJsonArray{QJsonObject{{"id", "5"}, {"name", "Heists"}}}},
        {"rows", QJsonArray{QJsonObject{{"id", "rec:x:7"}, {"rowType", "topUnwatched"}, {"libraryId", "7"}}}}});
    // The texts are looked up for the language directly, so the shared locale stays untouched.
    QCOMPARE(layout.label(L::lookupL(language), id), label);
}

namespace {
QJsonObject threeRows()
{
    // The first two sections have no "visible", which counts as shown; the saves below write it
    // out for each section.
    return QJsonObject{{"sections", QJsonArray{QJsonObject{{"id", "continue"}}, QJsonObject{{"id", "watchlist"}},
                                               QJsonObject{{"id", "recent:7"}, {"visible", false}}}},
                       {"libraries", QJsonArray{QJsonObject{{"id", 7}, {"name", "Films"}}}}};
}
} // namespace

void TestAccountPages::quickChangesKeepOneSaveInFlight()
{
    server().route(u"GET"_s, u"/api/home/layout"_s, Reply::json(threeRows()));
    // Each save is answered when the test lets it go.
    server().route(u"PUT"_s, u"/api/home/layout"_s, Reply::empty().hold());
    HomeLayoutScreenState page;
    page.load();
    QTRY_VERIFY(page.loaded());

    // Only this change is in the first save. The move and the hidden library come while it is on
    // its way and go out together in the second, so three changes make two requests.
    page.setVisible(0, false);
    page.move(2, -1);
    page.setLibraryShown(u"7"_s, false);
    QTRY_COMPARE(server().count(u"PUT"_s, u"/api/home/layout"_s), 1);
    // The later changes wait for the save on its way: one request only.
    QVERIFY(m_answers.waitIdle(1));
    QCOMPARE(server().count(u"PUT"_s, u"/api/home/layout"_s), 1);
    // Lets the first save finish, which sends the second. That one is held as well and needs a
    // release of its own.
    server().releaseHeld();
    QTRY_COMPARE(server().count(u"PUT"_s, u"/api/home/layout"_s), 2);
    server().releaseHeld();
    QTRY_VERIFY(!page.saving());
    QCOMPARE(server().count(u"PUT"_s, u"/api/home/layout"_s), 2);
    const QList<RecordedRequest> requests = server().requests();
    // The state after the first change alone: the order is as loaded and no library is hidden yet.
    QCOMPARE(requests.at(1).body,
             QByteArray(R"({"sections":[{"id":"continue","visible":false},{"id":"watchlist","visible":true},)"
                        R"({"id":"recent:7","visible":false}],"hiddenLibraries":[]})"));
    // The second save holds the whole layout again, not just the difference: recent:7 has moved
    // from position 2 to 1 and library 7 is hidden.
    QCOMPARE(requests.last().body,
             QByteArray(R"({"sections":[{"id":"continue","visible":false},{"id":"recent:7","visible":false},)"
                        R"({"id":"watchlist","visible":true}],"hiddenLibraries":["7"]})"));
    // Outside the list nothing moves and nothing is sent.
    page.move(0, -1);
    // Position 2 is the last, so a step down leaves the list, as the step up from 0 does above.
    page.move(2, 1);
    fixtures::settle();
    QCOMPARE(server().count(u"PUT"_s, u"/api/home/layout"_s), 2);
}

void TestAccountPages::refusedSaveLoadsTheServersLayout()
{
    server().route(u"GET"_s, u"/api/home/layout"_s, Reply::json(threeRows()));
    server().route(u"PUT"_s, u"/api/home/layout"_s, Reply::error(u"read_only"_s, 409));
    HomeLayoutScreenState page;
    page.load();
    QTRY_VERIFY(page.loaded());
    page.move(0, 1);
    // Compared without waiting: the move shows at once, before the server has answered.
    QCOMPARE(page.layout()->sections.first().id, u"watchlist"_s);
    QTRY_VERIFY(MessageBar::instance().shown());
    QCOMPARE(MessageBar::instance().text(), errorText(L::of(), u"read_only"_s));
    // After the refusal the layout is loaded again. That puts "continue" back in front, so the
    // page does not go on showing an order the server did not take.
    QTRY_COMPARE(server().count(u"GET"_s, u"/api/home/layout"_s), 2);
    QTRY_COMPARE(page.layout()->sections.first().id, u"continue"_s);
    QVERIFY(!page.saving());
}

// The moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file;
// without it the meta-object code is missing when linking.
ORVELO_TEST_MAIN(TestAccountPages)
#include "test_account_pages.moc"
