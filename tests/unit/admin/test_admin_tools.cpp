// The administration pages and tools against the fake server: the
// dashboard's tiles, viewers and live refresh, the imported accounts'
// selection, mails and address changes, the item and collection menus
// with their dialogs answered by script, the web admin's opening and the
// URL opener plug-in that it goes through.
#include "test_program.h"
#include "answer_watch.h"
#include "admin/dashboard/admin_dashboard_state.h"
#include "admin/manage/collections_state.h"
#include "admin/manage/edit_collection.h"
#include "admin/manage/fix_match_state.h"
#include "admin/importedaccounts/imported_users_state.h"
#include "admin/manage/item_admin.h"
#include "admin/web_admin.h"
#include "bar_host.h"
#include "core/records/json_reader.h"
#include "core/session/engine_link.h"
#include "engine/message_channels.h"
#include "kit/error_text.h"
#include "kit/focus/focus_navigator.h"
#include "kit/message_bar.h"
#include "kit/short_date.h"
#include "l10n/l_texts.h"
#include "page_test_bed.h"
#include "plugins/url_opener_plugin.h"
#include "scripted_dialogs.h"
#include "settings/categories/settings_screen_state.h"
#include "task_wait.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::RecordedRequest;
using fixtures::Reply;
using fixtures::until;

namespace {

// Reads as empty when no bar is shown, even if an earlier message left its text behind. Tests can
// therefore compare with QString() to say that nothing was reported.
QString barText()
{
    return MessageBar::instance().shown() ? MessageBar::instance().text() : QString();
}

// The tiles as "name=value|sub", one after the other.
QString tilesOf(const AdminDashboardState &state)
{
    // The order of the tiles is part of the result. A key that a tile lacks turns into an empty
    // string, so a tile without a sub line ends in a bare bar, as in "Users=2|".
    QStringList tiles;
    for (const QVariant &tile : state.tiles()) {
        const QVariantMap map = tile.toMap();
        tiles.append(u"%1=%2|%3"_s.arg(map.value(u"name"_s).toString(), map.value(u"value"_s).toString(),
                                       map.value(u"sub"_s).toString()));
    }
    return tiles.join(u"; "_s);
}

// The viewers as "paused/playing title [line] fraction".
QString viewersOf(const AdminDashboardState &state)
{
    // Anything not marked paused prints as playing. The fraction goes through QString::number, so
    // expected strings hold its shortest form: -1, 0.25 or 1. The four values are filled in with
    // one arg() call, so a percent sign inside a title is not taken for a placeholder.
    QStringList viewers;
    for (const QVariant &viewer : state.viewers()) {
        const QVariantMap map = viewer.toMap();
        viewers.append(u"%1 %2 [%3] %4"_s.arg(map.value(u"paused"_s).toBool() ? u"paused"_s : u"playing"_s,
                                              map.value(u"title"_s).toString(), map.value(u"line"_s).toString(),
                                              QString::number(map.value(u"fraction"_s).toDouble())));
    }
    return viewers.join(u"; "_s);
}

// Leaving out `email` gives an account without that key, while an empty string writes the key with
// an empty value; accountLines_data needs both. The user name is built from the id, which is why
// the address dialog's title can be checked as "user-" plus the id.
QJsonObject account(const QString &id, bool activated, const QJsonValue &email = QJsonValue::Undefined)
{
    QJsonObject object{{u"id"_s, id}, {u"username"_s, u"user-"_s + id}, {u"activated"_s, activated}};
    if (!email.isUndefined())
        object.insert(u"email"_s, email);
    return object;
}

// A request without options gives an empty list, the same as a sheet that offers nothing. Check
// the dialog's kind as well when an empty list is expected.
QStringList optionsOf(const fixtures::ScriptedDialogs::Request &request)
{
    return request.args.value(u"options"_s).toStringList();
}

// The engine's URL opener, answering as the test says.
class FakeEngine : public orvelo::EngineContext
{
public:
    // Addresses in the order they were sent. Messages on other channels or with other methods get
    // the same answer but leave no trace here.
    QStringList opened;
    // Value first, then error text. The default reports success; a test replaces it before the
    // code under test sends its message.
    orvelo::ChannelReply answer{true, {}};

    QQuickView *view() override { return nullptr; }
    // The reply handler runs inside this call, before send() returns, so a caller waiting for the
    // answer needs no turn of the event loop. Each message gets the current `answer`, whatever its
    // channel.
    void send(const QString &channel, const QString &method, const QVariant &arguments,
              orvelo::ChannelReplyHandler reply) override
    {
        if (channel == QLatin1String(channels::urlOpener) && method == "open"_L1)
            opened.append(arguments.toString());
        reply(answer);
    }
};

// Stands in for the desktop's browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    // Addresses handed over by QDesktopServices, in order; an empty list means that nothing was
    // opened.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices finds this slot by the name given to setUrlHandler, at run time. Renaming
    // it or changing its parameter would still compile, but the handler would no longer be called.
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

// One page test bed, with its server and session, serves all the cases. init() therefore wipes
// what a case could have left on the server, and cleanup() takes back what it set globally. A new
// case should set up its own routes and rely on nothing from the one before.
class TestAdminTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Dashboard
    void dashboardShows_data();
    void dashboardShows();
    void aFailedInfoIsThePagesError();
    void aFailedLiveReadKeepsTheLastAnswer();
    void liveReadsNeverOverlapAndStopWithThePage();
    void theDashboardPageOrdersItsLoadsAndReachesEveryViewer();

    // Imported accounts
    void accountLines_data();
    void accountLines();
    void selectButton_data();
    void selectButton();
    void sendingReportsWhatWentOut_data();
    void sendingReportsWhatWentOut();
    void aFailedSendKeepsTheSelection();
    void aReloadKeepsOnlyMailableIds();
    void changingAnAddress_data();
    void changingAnAddress();

    // Item administration
    void manageOffersByType_data();
    void manageOffersByType();
    void refreshing_data();
    void refreshing();
    void fixMatchQueries_data();
    void fixMatchQueries();
    void fixMatchSearchAndPick();
    void collectionsKeepTheirError();
    void aNewCollectionAndClosing();
    void collectionMenu_data();
    void collectionMenu();

    // Web admin
    void webAdminOpens_data();
    void webAdminOpens();
    void urlOpenerOpensOnlyWebAddresses_data();
    void urlOpenerOpensOnlyWebAddresses();

    // The settings' Admin rows
    void adminRowsOpenTheirPages();

private:
    // Valid from initTestCase() on, when the bed exists.
    fixtures::FakeServer &server() { return m_bed->server(); }
    std::unique_ptr<ImportedUsersState> loadedUsers(const QJsonArray &accounts);

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    // Members are destroyed in reverse order, so the bed goes before the answer watch declared
    // above it. Keep the two in this order.
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    // Made anew for each case, so that a message from one case cannot be read by barText() in the
    // next.
    std::unique_ptr<fixtures::BarHost> m_bar;
};

void TestAdminTools::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    // The interval is static and shared by every dashboard state. At 20 ms the timer test sees
    // several ticks quickly; cases that need figures that hold still raise it to an hour while
    // they build their state and then put this value back.
    AdminDashboardState::liveInterval = std::chrono::milliseconds(20);
}

void TestAdminTools::init()
{
    // aFailedSendKeepsTheSelection() leaves the language at Dutch, and most expected texts here
    // are English, so each case starts by setting it again.
    LTexts::instance().setLocale(u"en"_s);
    // Request counts and positions such as requests().at(0) are meaningful because the log starts
    // empty here. Cases that load something first clear it once more before the step they measure.
    server().clearRoutes();
    server().clearRequests();
    m_answers.clear();
    m_bar = std::make_unique<fixtures::BarHost>();
}

// QtTest calls this after a failed check too, so a case may return early without undoing what it
// set.
void TestAdminTools::cleanup()
{
    m_bar.reset();
    // The engine in place is a local variable of the test that set it, so the global pointer has
    // to be cleared before settle() lets remaining work run.
    setEngineContext(nullptr);
    fixtures::settle();
}

// --- Dashboard -----------------------------------------------------------

void TestAdminTools::dashboardShows_data()
{
    QTest::addColumn<QJsonObject>("info");
    QTest::addColumn<int>("backupStatus");
    QTest::addColumn<QJsonObject>("backup");
    QTest::addColumn<QJsonObject>("live");
    QTest::addColumn<QString>("tiles");
    QTest::addColumn<QString>("viewers");

    // The expected date is made with the same parser and formatter as the page's texts, so the
    // rows do not depend on the machine's time zone or on the exact date format.
    const QString started = u"2025-03-05T09:07:00Z"_s;
    const QString since = shortDate(*JsonReader::parseDateTime(started));
    const QJsonObject info{{u"version"_s, u"1.4.0"_s}, {u"channel"_s, u"stable"_s}, {u"startedAtUtc"_s, started}};
    const QJsonObject backup{{u"runs"_s, QJsonArray{QJsonObject{{u"startedAtUtc"_s, started}, {u"status"_s, u"Succeeded"_s}}}}};
    // `head` carries the "Running since" tile, so rows whose start time is absent or unreadable
    // spell out their own beginning. `tail` starts with its separator and follows directly after
    // the Streams tile.
    const QString head = u"Server version=1.4.0|stable; Running since=%1|; "_s.arg(since);
    const QString tail = u"; Users=2|; Last backup=%1|Succeeded"_s.arg(since);

    // Without a start time the "Running since" tile is left out altogether. A newer version is
    // named as well, but `updateAvailable` is false, so the sub line stays the channel "stable".
    QJsonObject noStart = info;
    noStart.remove(u"startedAtUtc"_s);
    noStart.insert(u"lastUpdateCheck"_s, QJsonObject{{u"updateAvailable"_s, false},
                                                     {u"latest"_s, QJsonObject{{u"version"_s, u"1.5.0"_s}}}});
    // An empty `live` object makes dashboardShows() answer the live figures with a 500, so this
    // row also covers a page whose live read failed: the Streams tile then reads 0.
    QTest::newRow("no start time, no update") << noStart << 200 << backup << QJsonObject{}
                                              << u"Server version=1.4.0|stable; Streams=0|No transcodes"_s + tail
                                              << QString();
    // A start time that cannot be parsed counts as none. With `updateAvailable` true, the update
    // notice takes the place of the channel in the version tile's sub line.
    QJsonObject unreadable = info;
    unreadable.insert(u"startedAtUtc"_s, u"yesterday"_s);
    unreadable.insert(u"lastUpdateCheck"_s, QJsonObject{{u"updateAvailable"_s, true},
                                                        {u"latest"_s, QJsonObject{{u"version"_s, u"1.5.0"_s}}}});
    QTest::newRow("unreadable start, update available")
        << unreadable << 200 << backup << QJsonObject{}
        << u"Server version=1.4.0|Version 1.5.0 is available.; Streams=0|No transcodes"_s + tail << QString();

    // The count is cut, not rounded: 2.7 gives "2 transcodes". One has its own singular text, and
    // zero reads "No transcodes".
    for (const auto &[name, transcodes, line] : {std::tuple{"one transcode", 1.0, u"1 transcode"_s},
                                                 std::tuple{"2.7 transcodes", 2.7, u"2 transcodes"_s},
                                                 std::tuple{"no transcodes", 0.0, u"No transcodes"_s}}) {
        QTest::newRow(name) << info << 200 << backup
                            << QJsonObject{{u"streams"_s, 3}, {u"transcodes"_s, transcodes}}
                            << head + u"Streams=3|"_s + line + tail << QString();
    }
    // Hostile counts are none: the tile reads as if they were absent.
    for (const auto &[name, streams, transcodes] :
         {std::tuple{"hostile counts past any screen", 1e308, 1e308},
          std::tuple{"hostile counts below zero", -9223372036854775808.0, -9223372036854775808.0},
          std::tuple{"hostile tiny counts", 1e-300, 1e-300}}) {
        // The three rows lie far above an int's range, far below zero and just above zero. Each
        // has to end up as 0 streams and no transcodes.
        QTest::newRow(name) << info << 200 << backup
                            << QJsonObject{{u"streams"_s, streams}, {u"transcodes"_s, transcodes}}
                            << head + u"Streams=0|No transcodes"_s + tail << QString();
    }
    // A failed backup request costs the page just its own tile: the value becomes a dash, and the
    // page still loads without an error. An empty list of runs, in the next row, looks the same.
    QTest::newRow("backup fails") << info << 500 << QJsonObject{} << QJsonObject{}
                                  << head + u"Streams=0|No transcodes; Users=2|; Last backup=\u2014|No backups yet"_s
                                  << QString();
    QTest::newRow("no runs") << info << 200 << QJsonObject{{u"runs"_s, QJsonArray{}}} << QJsonObject{}
                             << head + u"Streams=0|No transcodes; Users=2|; Last backup=\u2014|No backups yet"_s
                             << QString();
    // Value and sub line are filled independently. A run without a start time gets the dash, yet
    // its status still shows.
    QTest::newRow("a run without a readable time")
        << info << 200 << QJsonObject{{u"runs"_s, QJsonArray{QJsonObject{{u"status"_s, u"Running"_s}}}}}
        << QJsonObject{} << head + u"Streams=0|No transcodes; Users=2|; Last backup=\u2014|Running"_s << QString();

    // The fractions by row: a duration of 0 gives -1, as there is nothing to measure against; 700
    // of 600 is held at 1; 150 of 600 is 0.25; a missing position with a known duration is 0. A
    // numeric title is read as text, and an empty or missing part drops out of the line together
    // with its separator.
    const QJsonArray viewers{
        QJsonObject{{u"state"_s, u"paused"_s}, {u"title"_s, u"Film"_s}, {u"username"_s, u"ann"_s},
                    {u"device"_s, u"TV"_s}, {u"method"_s, u"Direct"_s}, {u"position"_s, 30}, {u"duration"_s, 0}},
        QJsonObject{{u"state"_s, u"playing"_s}, {u"title"_s, 42}, {u"position"_s, 700}, {u"duration"_s, 600}},
        QJsonObject{{u"device"_s, u"Phone"_s}, {u"username"_s, u""_s}, {u"position"_s, 150}, {u"duration"_s, 600}},
        QJsonObject{{u"title"_s, u"No position"_s}, {u"duration"_s, 600}},
    };
    // A streams value that is text is shown as it came, unlike the numbers in the rows above. The
    // two spaces after the second "playing" are the third viewer's missing title.
    QTest::newRow("viewers") << info << 200 << backup
                             << QJsonObject{{u"streams"_s, u"4 of 10"_s}, {u"viewers"_s, viewers}}
                             << head + u"Streams=4 of 10|No transcodes"_s + tail
                             << u"paused Film [ann \u00B7 TV \u00B7 Direct] -1; playing 42 [] 1; "
                                u"playing  [Phone] 0.25; playing No position [] 0"_s;
}

void TestAdminTools::dashboardShows()
{
    QFETCH(QJsonObject, info);
    QFETCH(int, backupStatus);
    QFETCH(QJsonObject, backup);
    QFETCH(QJsonObject, live);
    QFETCH(QString, tiles);
    QFETCH(QString, viewers);

    server().route("GET", "/api/admin/info", Reply::json(info));
    // Two empty objects are enough, because the dashboard just counts the users; this is where
    // "Users=2" in the rows comes from.
    server().route("GET", "/api/admin/users", Reply::json(QJsonArray{QJsonObject{}, QJsonObject{}}));
    server().route("GET", "/api/admin/backup/runs",
                   backupStatus == 200 ? Reply::json(backup) : Reply::error(u"backup_down"_s, backupStatus));
    // A row without live figures stands for a failing endpoint, not for an empty answer.
    server().route("GET", "/api/admin/stats/live",
                   live.isEmpty() ? Reply::error(u"no_stats"_s, 500) : Reply::json(live));

    // The hour applies while the state is constructed, so that its timer adds no live reads during
    // the checks. The short interval is put back at once, before any check can return early and
    // leave the hour behind for later cases.
    AdminDashboardState::liveInterval = std::chrono::hours(1);
    AdminDashboardState state;
    AdminDashboardState::liveInterval = std::chrono::milliseconds(20);
    fixtures::wait(state.loading());
    QVERIFY(state.loaded());
    // Holds for the rows with a failed backup or live request too: neither of them is an error of
    // the page.
    QCOMPARE(state.error(), QString());
    QCOMPARE(tilesOf(state), tiles);
    QCOMPARE(viewersOf(state), viewers);
    // The third request is the backup read, after the information and the users, and asks for a
    // single run. The fixed position makes this a check of the load order as well.
    QCOMPARE(server().requests().at(2).rawQuery, u"take=1"_s);
}

// The information and the user list are the two answers the page cannot do without. Each part
// makes one of them fail and expects the page's error instead of content.
void TestAdminTools::aFailedInfoIsThePagesError()
{
    server().route("GET", "/api/admin/info", Reply::error(u"forbidden"_s, 403));
    AdminDashboardState state;
    fixtures::wait(state.loading());
    QVERIFY(!state.loaded());
    QCOMPARE(state.error(), u"forbidden"_s);
    // The loads go one after the other, and the first failure ends them, so the users are not
    // asked for.
    QCOMPARE(server().count("GET", "/api/admin/users"), 0);

    // Users that are not a list: nothing is kept, the page says so.
    server().route("GET", "/api/admin/info", Reply::json(QJsonObject{{u"version"_s, u"1"_s}}));
    // An object where a list belongs arrives with a success status, so it is the reading that
    // fails. The information that came in before it does not make the page count as loaded.
    server().route("GET", "/api/admin/users", Reply::json(QJsonObject{}));
    AdminDashboardState malformed;
    fixtures::wait(malformed.loading());
    QVERIFY(!malformed.loaded());
    QCOMPARE(malformed.error(), u"invalid_response"_s);
}

void TestAdminTools::aFailedLiveReadKeepsTheLastAnswer()
{
    server().route("GET", "/api/admin/info", Reply::json(QJsonObject{{u"version"_s, u"1"_s}}));
    server().route("GET", "/api/admin/users", Reply::json(QJsonArray{}));
    server().route("GET", "/api/admin/backup/runs", Reply::json(QJsonObject{}));
    const QJsonObject live{{u"streams"_s, 1},
                           {u"viewers"_s, QJsonArray{QJsonObject{{u"title"_s, u"Film"_s}, {u"device"_s, u"TV"_s}}}}};
    server().route("GET", "/api/admin/stats/live", Reply::json(live));
    // With the timer out of the way, the live figures change just when the test calls readLive()
    // itself.
    AdminDashboardState::liveInterval = std::chrono::hours(1);
    AdminDashboardState state;
    AdminDashboardState::liveInterval = std::chrono::milliseconds(20);
    fixtures::wait(state.loading());
    const QString tiles = tilesOf(state);
    QCOMPARE(viewersOf(state), u"playing Film [TV] -1"_s);

    // Two ways to fail: the server refuses, or it answers with success but with a number where the
    // viewers should be. The second has to be dropped as a whole, without emptying the list first.
    for (Reply failure : {Reply::error(u"down"_s, 503), Reply::json(QJsonObject{{u"viewers"_s, 3}})}) {
        server().route("GET", "/api/admin/stats/live", failure);
        fixtures::wait(state.readLive());
        QCOMPARE(tilesOf(state), tiles);
        QCOMPARE(viewersOf(state), u"playing Film [TV] -1"_s);
    }

    // A new answer changes the rows in place: the row that stays is
    // updated, the new viewer is added after it, nothing is rebuilt.
    KeyedRows *rows = state.viewerRows();
    // The spies are attached after the first load and the failed reads, so they see the changes of
    // the next answer alone.
    QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    server().route("GET", "/api/admin/stats/live",
                   Reply::json(QJsonObject{{u"viewers"_s,
                                            QJsonArray{QJsonObject{{u"title"_s, u"Film"_s}, {u"state"_s, u"paused"_s}},
                                                       QJsonObject{{u"title"_s, u"Show"_s}}}}}));
    fixtures::wait(state.readLive());
    // The new answer names no device for the film, so its line empties: a kept row takes all its
    // values from the latest answer and does not mix in old ones.
    QCOMPARE(viewersOf(state), u"paused Film [] -1; playing Show [] -1"_s);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(inserted.count(), 1);
    // rowsInserted carries the parent, the first and the last row, so argument 1 is the place of
    // the new row: 1, right after the film.
    QCOMPARE(inserted.first().at(1).toInt(), 1);
    // One notice, for row 0. A reset or a removal in its place would make the views drop and
    // rebuild their items, and with them the focus.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 0);
}

// The page: the update panel asks for its progress only after the
// dashboard's information is in; the viewer rows are built near the view,
// each a focus target, so the arrows reach them and the list scrolls.
void TestAdminTools::theDashboardPageOrdersItsLoadsAndReachesEveryViewer()
{
    // The delay makes the order visible: a panel that did not wait would have its progress request
    // in the log before the users are asked for.
    server().route("GET", "/api/admin/info", Reply::json(QJsonObject{{u"version"_s, u"1"_s}}).delay(200));
    server().route("GET", "/api/admin/users", Reply::json(QJsonArray{}));
    server().route("GET", "/api/admin/backup/runs", Reply::json(QJsonObject{}));
    server().route("GET", "/api/admin/updates/progress", Reply::json(QJsonObject{{u"phase"_s, u"Idle"_s}}));
    // Far more viewers than fit in a window, so the number of rows built tells whether the list
    // builds them as needed.
    QJsonArray viewers;
    for (int i = 0; i < 500; ++i)
        viewers.append(QJsonObject{{u"title"_s, u"Film "_s + QString::number(i)}});
    server().route("GET", "/api/admin/stats/live", Reply::json(QJsonObject{{u"viewers"_s, viewers}}));
    // Declared before the page, so that the page, declared after it, is destroyed first.
    std::unique_ptr<QQuickWindow> window;
    auto page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/AdminDashboardScreen.qml"_s), {}, window);
    QVERIFY(page);
    // Has to be in place on this window before the Down keys are sent below.
    FocusNavigator::instance().install(window.get());
    QVERIFY(until([&] { return fixtures::findItem(page.get(), u"viewer-0"_s) != nullptr; }));
    QVERIFY(until([&] { return server().count("GET", "/api/admin/updates/progress") == 1; }));
    // The wait above has made sure that the progress request is in the log, so comparing the first
    // positions of the two paths is enough.
    QStringList order;
    for (const RecordedRequest &sent : server().requests())
        order.append(sent.path);
    QVERIFY2(order.indexOf(u"/api/admin/users"_s) < order.indexOf(u"/api/admin/updates/progress"_s),
             qPrintable(order.join(u' ')));

    // Walks the tree of visual children and counts the items named as viewer rows. The lambda is
    // held in a std::function because it calls itself. Of 500 viewers, at least 1 and fewer than
    // 100 may have a row.
    int rows = 0;
    std::function<void(QQuickItem *)> count = [&](QQuickItem *item) {
        if (item->objectName().startsWith(u"viewer-"_s))
            ++rows;
        for (QQuickItem *child : item->childItems())
            count(child);
    };
    count(page.get());
    QVERIFY2(rows > 0 && rows < 100, qPrintable(QString::number(rows)));

    QQuickItem *first = fixtures::findItem(page.get(), u"viewer-0"_s);
    QVERIFY(first->activeFocusOnTab());
    first->forceActiveFocus();
    // Well past the first screen: the list builds and scrolls as the focus
    // goes down.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(window.get(), Qt::Key_Down);
    // 40 presses from row 0 have to end on row 40: a press that was lost, or that skipped a row,
    // shows as another number.
    QTRY_COMPARE(window->activeFocusItem() ? window->activeFocusItem()->objectName() : QString(), u"viewer-40"_s);
    const QQuickItem *last = window->activeFocusItem();
    // The list may still be scrolling when the focus arrives, so this is tried repeatedly until
    // the row's lower edge lies inside the window.
    QTRY_VERIFY(last->mapToScene(QPointF(0, last->height())).y() <= window->height());
}

void TestAdminTools::liveReadsNeverOverlapAndStopWithThePage()
{
    // The first load hangs (its last request is answered long after this
    // test): the timer reads the live figures anyway. Each read waits until
    // the test lets its answer go.
    const QString live = u"/api/admin/stats/live"_s;
    server().route("GET", "/api/admin/info", Reply::json(QJsonObject{}));
    server().route("GET", "/api/admin/users", Reply::json(QJsonArray{}));
    // An hour's delay keeps load() waiting at its third request. The live requests counted below
    // therefore come from the timer and not from the load.
    server().route("GET", "/api/admin/backup/runs", Reply::json(QJsonObject{}).delay(3'600'000));
    // The route stays held for later reads as well, so each releaseHeld() lets go of what is
    // waiting at that moment and the next read waits again.
    server().route("GET", live, Reply::json(QJsonObject{{u"streams"_s, 1}}).hold());
    // Held by pointer so that the test can destroy it in the middle of a read, as closing the page
    // does.
    auto state = std::make_unique<AdminDashboardState>();
    QVERIFY(state->following());
    state->load();
    QTRY_COMPARE(server().count("GET", live), 1);
    // The ticks while a read waits are skipped; its answer lets the next
    // tick read.
    QVERIFY(fixtures::outlast(AdminDashboardState::liveInterval * 10));
    // Ten intervals have passed with one read unanswered. Without the guard, these ticks would
    // have sent further requests.
    QCOMPARE(server().count("GET", live), 1);
    server().releaseHeld();
    QTRY_COMPARE(server().count("GET", live), 2);

    // Closed while a read waits: its answer reaches nobody, and no read
    // follows.
    state.reset();
    // The second answer goes out after its state is gone. If the read still touched the destroyed
    // object, it would happen here.
    server().releaseHeld();
    // Waits until the answer has reached the client. Otherwise the count below could hold merely
    // because the answer was still on its way, before it had a chance to start another read.
    QVERIFY(m_answers.waitFor(live, 2));
    QVERIFY(fixtures::outlast(AdminDashboardState::liveInterval * 10));
    QCOMPARE(server().count("GET", live), 2);
}

// --- Imported accounts ---------------------------------------------------

std::unique_ptr<ImportedUsersState> TestAdminTools::loadedUsers(const QJsonArray &accounts)
{
    // The route stays in place after the first load, so a reload that the code under test starts
    // by itself gets the same accounts unless the test sets another answer.
    server().route("GET", "/api/admin/imported-users", Reply::json(accounts));
    auto state = std::make_unique<ImportedUsersState>();
    fixtures::wait(state->loading());
    return state;
}

void TestAdminTools::accountLines_data()
{
    QTest::addColumn<QJsonObject>("account");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("mailable");

    const QString mailed = u"2025-03-05T09:07:00Z"_s;
    const QString when = shortDate(*JsonReader::parseDateTime(mailed));
    // An account can be mailed when it is not activated and has an address. This one has the
    // address but is activated, and the two after it are the opposite case: not activated, but
    // with the address missing or empty.
    QJsonObject activated = account(u"1"_s, true, u"a@x.org"_s);
    activated.insert(u"source"_s, u"Plex"_s);
    QTest::newRow("activated") << activated << u"a@x.org \u00B7 Plex \u00B7 Activated"_s << false << false;
    QTest::newRow("no address") << account(u"2"_s, false) << u"\u2014 \u00B7 No email address"_s << false << false;
    QTest::newRow("empty address") << account(u"2"_s, false, u""_s) << u"\u2014 \u00B7 No email address"_s << false
                                   << false;
    QJsonObject sent = account(u"3"_s, false, u"c@x.org"_s);
    sent.insert(u"mailedAtUtc"_s, mailed);
    QTest::newRow("mailed") << sent << u"c@x.org \u00B7 Mail sent "_s + when << false << true;
    // A mail time that cannot be parsed counts as no mail sent, and the account stays mailable.
    sent.insert(u"mailedAtUtc"_s, u"soon"_s);
    QTest::newRow("unreadable mail time") << sent << u"c@x.org \u00B7 No mail sent yet"_s << false << true;
    QJsonObject notSetUp = account(u"4"_s, false, u"d@x.org"_s);
    // This code has a text of its own; any other mail error is shown as the server wrote it, as in
    // the next row. A failed mail marks the row but leaves the account selectable, so that it can
    // be sent again.
    notSetUp.insert(u"mailError"_s, u"mail_not_configured"_s);
    QTest::newRow("mail not set up") << notSetUp << u"d@x.org \u00B7 Mail failed: the mail server is not set up"_s
                                     << true << true;
    QJsonObject bounced = account(u"5"_s, false, u"e@x.org"_s);
    bounced.insert(u"mailError"_s, u"mailbox full"_s);
    QTest::newRow("other mail error") << bounced << u"e@x.org \u00B7 Mail failed: mailbox full"_s << true << true;
}

void TestAdminTools::accountLines()
{
    QFETCH(QJsonObject, account);
    QFETCH(QString, line);
    QFETCH(bool, failed);
    QFETCH(bool, mailable);
    auto state = loadedUsers(QJsonArray{account});
    // value() gives an empty map when the list has no row, so a failed load ends in a failed
    // comparison and not in a crash.
    const QVariantMap row = state->accounts().value(0).toMap();
    QCOMPARE(row.value(u"line"_s).toString(), line);
    QCOMPARE(row.value(u"failed"_s).toBool(), failed);
    QCOMPARE(row.value(u"mailable"_s).toBool(), mailable);
    // Only an account that can be mailed is selected by its row.
    state->toggle(0);
    QCOMPARE(state->selectedCount(), mailable ? 1 : 0);
}

void TestAdminTools::selectButton_data()
{
    QTest::addColumn<QJsonArray>("accounts");
    QTest::addColumn<QList<int>>("picked");
    QTest::addColumn<int>("mailable");
    QTest::addColumn<bool>("allSelected");
    QTest::addColumn<QStringList>("after");

    // Three accounts that can be mailed and an activated one that cannot. "All" means the three:
    // the fourth is left out of the count and of the selection.
    const QJsonArray three{account(u"a"_s, false, u"a@x"_s), account(u"b"_s, false, u"b@x"_s),
                           account(u"c"_s, false, u"c@x"_s), account(u"d"_s, true, u"d@x"_s)};
    // With everything selected, the button works the other way round and clears the selection.
    QTest::newRow("3 of 3") << three << QList<int>{2, 0, 1} << 3 << true << QStringList{};
    // The selection keeps the order of picking. c and a were picked, so selecting all appends b
    // and gives c, a, b; a selection rebuilt from the list would read a, b, c.
    QTest::newRow("2 of 3, in the order picked")
        << three << QList<int>{2, 0} << 3 << false << QStringList{u"c"_s, u"a"_s, u"b"_s};
    // Nothing can be selected here, and 0 of 0 does not count as all selected.
    QTest::newRow("none mailable") << QJsonArray{account(u"a"_s, true, u"a@x"_s), account(u"b"_s, false)}
                                   << QList<int>{0, 1} << 0 << false << QStringList{};
}

void TestAdminTools::selectButton()
{
    QFETCH(QJsonArray, accounts);
    QFETCH(QList<int>, picked);
    QFETCH(int, mailable);
    QFETCH(bool, allSelected);
    QFETCH(QStringList, after);
    auto state = loadedUsers(accounts);
    for (int index : picked)
        state->setSelected(index, true);
    QCOMPARE(state->mailableCount(), mailable);
    QCOMPARE(state->allSelected(), allSelected);
    state->selectAll();
    QCOMPARE(state->selection(), after);
}

void TestAdminTools::sendingReportsWhatWentOut_data()
{
    QTest::addColumn<QJsonArray>("answer");
    QTest::addColumn<QString>("message");
    // An entry without `sent` counts as failed, so these three answers make 1 sent and 2 failed.
    QTest::newRow("1 of 3") << QJsonArray{QJsonObject{{u"sent"_s, true}}, QJsonObject{{u"sent"_s, false}},
                                          QJsonObject{}}
                            << u"Sent 1, 2 failed. The list says why."_s;
    // The counts come from the server's answer and not from the number of accounts picked, which
    // is two in each row.
    QTest::newRow("empty answer") << QJsonArray{} << u"Sent 0 activation mails."_s;
    QTest::newRow("all") << QJsonArray{QJsonObject{{u"sent"_s, true}}, QJsonObject{{u"sent"_s, true}}}
                         << u"Sent 2 activation mails."_s;
}

void TestAdminTools::sendingReportsWhatWentOut()
{
    QFETCH(QJsonArray, answer);
    QFETCH(QString, message);
    auto state = loadedUsers(QJsonArray{account(u"a"_s, false, u"a@x"_s), account(u"b"_s, false, u"b@x"_s),
                                        account(u"c"_s, false, u"c@x"_s)});
    // c before a, against the order of the list, to show that the ids are sent in the order they
    // were picked.
    state->setSelected(2, true);
    state->setSelected(0, true);
    server().route("POST", "/api/admin/imported-users/activation", Reply::json(answer));
    // Drops the first load from the log. The mail request is then at position 0, and the single
    // list request counted at the end is the reload after sending.
    server().clearRequests();
    fixtures::wait(state->sendingMails());
    QCOMPARE(barText(), message);
    const RecordedRequest post = server().requests().at(0);
    QCOMPARE(post.body, R"({"userIds":["c","a"],"language":"en"})"_ba);
    // An answer that could be read empties the selection even when some mails failed; the reloaded
    // list tells which.
    QCOMPARE(state->selectedCount(), 0);
    QVERIFY(!state->sending());
    QCOMPARE(server().count("GET", "/api/admin/imported-users"), 1);
}

void TestAdminTools::aFailedSendKeepsTheSelection()
{
    auto state = loadedUsers(QJsonArray{account(u"a"_s, false, u"a@x"_s)});
    state->toggle(0);
    // The language of the mails is the one in use when they are sent, which the last check of this
    // case reads from the request.
    LTexts::instance().setLocale(u"nl"_s);
    // A refusal, and a success whose body is an object instead of a list. Both count as not sent,
    // so the selection has to survive for another try.
    for (Reply failure : {Reply::error(u"mail_down"_s, 502), Reply::json(QJsonObject{})}) {
        server().route("POST", "/api/admin/imported-users/activation", failure);
        // Takes the first round's message away, so that the check below sees one that this round
        // put up.
        MessageBar::instance().dismiss();
        fixtures::wait(state->sendingMails());
        QVERIFY(!barText().isEmpty());
        QCOMPARE(state->selection(), QStringList{u"a"_s});
        QVERIFY(!state->sending());
    }
    QCOMPARE(server().last().json().toObject().value(u"language"_s).toString(), u"nl"_s);
}

void TestAdminTools::aReloadKeepsOnlyMailableIds()
{
    auto state = loadedUsers(QJsonArray{account(u"a"_s, false, u"a@x"_s), account(u"b"_s, false, u"b@x"_s),
                                        account(u"c"_s, false, u"c@x"_s), account(u"d"_s, false, u"d@x"_s)});
    state->selectAll();
    QCOMPARE(state->selectedCount(), 4);
    // a activated, b gone, c lost its address; d stays, e is new.
    server().route("GET", "/api/admin/imported-users",
                   Reply::json(QJsonArray{account(u"a"_s, true, u"a@x"_s), account(u"c"_s, false, u""_s),
                                          account(u"d"_s, false, u"d@x"_s), account(u"e"_s, false, u"e@x"_s)}));
    fixtures::wait(state->loading());
    // Just d is left. The new account e is not selected by itself, which is also why not
    // everything is selected any more.
    QCOMPARE(state->selection(), QStringList{u"d"_s});
    QVERIFY(!state->allSelected());

    // A failed reload keeps the list and the selection.
    server().route("GET", "/api/admin/imported-users", Reply::error(u"down"_s, 503));
    fixtures::wait(state->loading());
    QVERIFY(state->loaded());
    // The four accounts of the last good answer: a, c, d and e.
    QCOMPARE(state->accounts().size(), 4);
    QCOMPARE(state->selection(), QStringList{u"d"_s});
}

void TestAdminTools::changingAnAddress_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<int>("status"); // of the PUT
    QTest::addColumn<QString>("path"); // empty: nothing sent
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    // The slash in the id becomes %2F, so the id stays one segment of the path and cannot address
    // another resource.
    QTest::newRow("trimmed, one segment") << u"a/b"_s << QVariant(u"  new@x.org "_s) << 204
                                          << u"/api/admin/imported-users/a%2Fb/email"_s
                                          << R"({"email":"new@x.org"})"_ba << QString();
    // Blanks are trimmed to an empty address, and that is sent: an emptied field is an answer,
    // unlike a cancelled dialog.
    QTest::newRow("empty is sent too") << u"7"_s << QVariant(u"   "_s) << 204
                                       << u"/api/admin/imported-users/7/email"_s << R"({"email":""})"_ba
                                       << QString();
    // The address is not checked before it is sent; the refusal comes from the server and is put
    // into words here.
    QTest::newRow("invalid address") << u"7"_s << QVariant(u"nope"_s) << 400
                                     << u"/api/admin/imported-users/7/email"_s << R"({"email":"nope"})"_ba
                                     << u"That is not a valid email address."_s;
    // An invalid QVariant is how a scripted dialog says that it was dismissed.
    QTest::newRow("cancelled") << u"7"_s << QVariant() << 204 << QString() << QByteArray() << QString();
    // Two dots are a step up in a path, not a name, so the request is given up before anything is
    // sent. A message that starts with @ is an error code, which the test turns into its text.
    QTest::newRow("an id that cannot be a path") << u".."_s << QVariant(u"x@y"_s) << 204 << QString()
                                                 << QByteArray() << u"@invalid_response"_s;
}

void TestAdminTools::changingAnAddress()
{
    QFETCH(QString, id);
    QFETCH(QVariant, typed);
    QFETCH(int, status);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);

    auto state = loadedUsers(QJsonArray{account(id, false, u"old@x.org"_s)});
    server().route("PUT", "/api/admin/imported-users/*/email",
                   status == 400 ? Reply::error(u"invalid_email"_s, 400) : Reply::empty());
    server().clearRequests();
    fixtures::ScriptedDialogs dialogs;
    // The answer has to be queued before the dialog opens, because changingEmail() waits for it.
    dialogs.answerNext(typed);
    fixtures::wait(state->changingEmail(0));
    QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), u"Email address of user-"_s + id);
    QCOMPARE(dialogs.last().args.value(u"text"_s).toString(), u"old@x.org"_s);
    // The field takes an e-mail address.
    QCOMPARE(dialogs.last().args.value(u"input"_s).toString(), u"email"_s);
    if (message.startsWith(u'@'))
        message = errorText(L::of(), message.mid(1));
    QCOMPARE(barText(), message);
    const QList<RecordedRequest> requests = server().requests();
    // With nothing sent there is no reload either, so the log has to be completely empty.
    if (path.isEmpty()) {
        QCOMPARE(requests.size(), 0);
        return;
    }
    QCOMPARE(requests.at(0).path, path);
    QCOMPARE(requests.at(0).body, body);
    // Saved: the list loads again.
    QCOMPARE(server().count("GET", "/api/admin/imported-users"), status == 204 ? 1 : 0);
}

// --- Item administration -------------------------------------------------

void TestAdminTools::manageOffersByType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("libraryId");
    QTest::addColumn<QStringList>("options");

    // A plain video offers nothing, even with a library. The rows together show the rules:
    // refreshing is for films, shows and episodes, matching for films and shows, and collections
    // for films, shows and music videos that have a library.
    QTest::newRow("Video") << u"Video"_s << QVariant(u"lib"_s) << QStringList{};
    QTest::newRow("MusicVideo with a library") << u"MusicVideo"_s << QVariant(u"lib"_s)
                                               << QStringList{u"Collections"_s};
    QTest::newRow("MusicVideo without") << u"MusicVideo"_s << QVariant() << QStringList{};
    QTest::newRow("Movie without a library") << u"Movie"_s << QVariant()
                                             << QStringList{u"Refresh metadata"_s, u"Fix match"_s};
    QTest::newRow("Show with a library")
        << u"Show"_s << QVariant(u"lib"_s) << QStringList{u"Refresh metadata"_s, u"Fix match"_s, u"Collections"_s};
    QTest::newRow("Episode") << u"Episode"_s << QVariant(u"lib"_s) << QStringList{u"Refresh metadata"_s};
}

void TestAdminTools::manageOffersByType()
{
    QFETCH(QString, type);
    QFETCH(QVariant, libraryId);
    QFETCH(QStringList, options);
    ItemDetail detail;
    detail.item.id = u"i1"_s;
    detail.item.type = type;
    // An invalid value leaves `libraryId` unset, which is not the same as an empty id.
    if (libraryId.isValid())
        detail.libraryId = libraryId.toString();
    PageState page;
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(QVariant());
    // A dismissed sheet answers false, meaning that the item was not changed and the page need not
    // reload.
    QVERIFY(!fixtures::wait(showItemAdmin(&page, detail)));
    QCOMPARE(dialogs.last().kind, u"sheet"_s);
    QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), u"Manage"_s);
    QCOMPARE(optionsOf(dialogs.last()), options);
    // Without a "current" choice the sheet focuses its first entry.
    QVERIFY(!dialogs.last().args.contains(u"current"_s));
    // Opening the menu needs nothing from the server: the entries follow from the item's details
    // alone.
    QCOMPARE(server().requests().size(), 0);
}

void TestAdminTools::refreshing_data()
{
    QTest::addColumn<QString>("code"); // empty: the server takes it
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("message");
    QTest::newRow("taken") << QString() << true << u"Metadata is being refreshed."_s;
    // The missing key gets an instruction of its own, while other codes go through the general
    // error text.
    QTest::newRow("no key") << u"tmdb_key"_s << false << u"Add a TMDB key in the web admin first."_s;
    QTest::newRow("other") << u"not_found"_s << false << u"@not_found"_s;
}

void TestAdminTools::refreshing()
{
    QFETCH(QString, code);
    QFETCH(bool, changed);
    QFETCH(QString, message);
    if (message.startsWith(u'@'))
        message = errorText(L::of(), message.mid(1));
    server().route("POST", "/api/admin/items/*/refresh",
                   code.isEmpty() ? Reply::empty() : Reply::error(code, 400));
    ItemDetail detail;
    detail.item.id = u"i 1"_s;
    detail.item.type = u"Movie"_s;
    PageState page;
    fixtures::ScriptedDialogs dialogs;
    // Picks the first entry, "Refresh metadata", by its index. A change in the order of the sheet
    // would make this case do something else.
    dialogs.answerNext(0);
    QCOMPARE(fixtures::wait(showItemAdmin(&page, detail)), changed);
    QCOMPARE(barText(), message);
    QCOMPARE(server().count("POST", "/api/admin/items/*/refresh"), 1);
    const RecordedRequest refresh = server().last("POST", "/api/admin/items/*/refresh");
    // The space in the id is written as %20, as paths need it; in the query strings of the
    // searches below it is a plus sign.
    QCOMPARE(refresh.path, u"/api/admin/items/i%201/refresh"_s);
    // The request carries an empty JSON object and not an empty body.
    QCOMPARE(refresh.body, "{}"_ba);
}

void TestAdminTools::fixMatchQueries_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("query");
    // Both fields are trimmed, and a year that is blank after that is left out of the query
    // altogether.
    QTest::newRow("blank year") << u" Heat "_s << u"   "_s << u"type=Movie&q=Heat"_s;
    QTest::newRow("ampersand") << u"A & B"_s << u" 1995 "_s << u"type=Movie&q=A+%26+B&year=1995"_s;
    // The year is not checked for being a number, but it is encoded, so the ampersand and the
    // equals sign stay inside its value.
    QTest::newRow("a year that adds a parameter stays one value")
        << u"X"_s << u"2019&x=1"_s << u"type=Movie&q=X&year=2019%26x%3D1"_s;
}

void TestAdminTools::fixMatchQueries()
{
    QFETCH(QString, title);
    QFETCH(QString, year);
    QFETCH(QString, query);
    server().route("GET", "/api/admin/metadata/search", Reply::json(QJsonArray{}));
    MediaCard card;
    card.id = u"i1"_s;
    card.type = u"Movie"_s;
    FixMatchState state(card);
    state.setTitle(title);
    state.setYear(year);
    fixtures::wait(state.searching());
    QCOMPARE(server().last().rawQuery, query);
    // True because a search has come back empty. Before any search it is false, as
    // fixMatchSearchAndPick() checks.
    QVERIFY(state.nothingFound());
    QVERIFY(!state.busy());
}

void TestAdminTools::fixMatchSearchAndPick()
{
    MediaCard card;
    card.id = u"i1"_s;
    card.type = u"Show"_s;
    card.title = u"Heat"_s;
    card.year = 1995;
    FixMatchState state(card);
    QCOMPARE(state.title(), u"Heat"_s);
    QCOMPARE(state.year(), u"1995"_s);
    QVERIFY(!state.nothingFound());
    // The fields are filled from the card, but the search waits until it is asked for.
    QCOMPARE(server().requests().size(), 0);

    // One id is a number and the other a string, because the picks below have to send each back in
    // the type it came in: 949 without quotes, "tv-77" with them.
    const QJsonArray found{QJsonObject{{u"tmdbId"_s, 949}, {u"title"_s, u"Heat"_s}, {u"year"_s, 1995},
                                       {u"overview"_s, u"A heist."_s}},
                           QJsonObject{{u"tmdbId"_s, u"tv-77"_s}, {u"title"_s, u"Heat II"_s}}};
    server().route("GET", "/api/admin/metadata/search", Reply::json(found));
    fixtures::wait(state.searching());
    QCOMPARE(state.results().size(), 2);
    QCOMPARE(state.results().at(0).toMap().value(u"title"_s).toString(), u"Heat (1995)"_s);

    // A failed search says why and keeps the results.
    server().route("GET", "/api/admin/metadata/search", Reply::error(u"tmdb_key"_s, 400));
    fixtures::wait(state.searching());
    QCOMPARE(state.message(), u"Add a TMDB key in the web admin first."_s);
    QCOMPARE(state.results().size(), 2);

    // A failed pick has no key text of its own; the dialog stays.
    QSignalSpy finished(&state, &FixMatchState::finished);
    // The same code as in the failed search, on purpose: there it gives the hint about the key,
    // here the general text.
    server().route("POST", "/api/admin/items/*/match", Reply::error(u"tmdb_key"_s, 400));
    fixtures::wait(state.picking(1));
    QCOMPARE(state.message(), errorText(L::of(), u"tmdb_key"_s));
    QCOMPARE(finished.size(), 0);
    QCOMPARE(server().last().body, R"({"tmdbId":"tv-77"})"_ba);

    server().route("POST", "/api/admin/items/*/match", Reply::empty());
    fixtures::wait(state.picking(0));
    QCOMPARE(server().last().body, R"({"tmdbId":949})"_ba);
    QCOMPARE(finished.size(), 1);
    // The argument tells the opener that the item changed. It is sent once, for the pick that
    // worked.
    QCOMPARE(finished.at(0).at(0), QVariant(true));
    // The message uses the plain title, without the year that the list of results adds to it.
    QCOMPARE(barText(), u"Matched to Heat."_s);
}

void TestAdminTools::collectionsKeepTheirError()
{
    // Counts the answers to the list request, which tells whether a step loaded the list again.
    // The route's handler holds a reference to it, so the route must not outlive this case; init()
    // clears it.
    int loads = 0;
    server().route("GET", "/api/admin/collections", [&loads](const RecordedRequest &) {
        ++loads;
        return Reply::json(QJsonArray{
            QJsonObject{{u"id"_s, u"c1"_s}, {u"name"_s, u"Noir"_s}, {u"count"_s, 1}, {u"contains"_s, true}},
            QJsonObject{{u"id"_s, u"c2"_s}, {u"name"_s, u"Heists"_s}, {u"contains"_s, u"true"_s}},
            QJsonObject{{u"id"_s, u"c/3"_s}, {u"name"_s, u"Later"_s}, {u"count"_s, 12}}});
    });
    CollectionsState state(u"i 1"_s, u"lib&1"_s);
    QVERIFY(!state.hasList());
    fixtures::wait(state.loadList());
    QCOMPARE(server().last().rawQuery, u"libraryId=lib%261&itemId=i+1"_s);
    QStringList rows;
    for (const QVariant &row : state.collections()) {
        const QVariantMap map = row.toMap();
        rows.append(map.value(u"name"_s).toString() + u' ' + map.value(u"count"_s).toString() + u' '
                    + (map.value(u"contains"_s).toBool() ? u"in"_s : u"out"_s));
    }
    // A missing count reads as 0. The string "true" is not a JSON boolean, so the second row is
    // out. 1 takes the singular.
    QCOMPARE(rows, (QStringList{u"Noir 1 title in"_s, u"Heists 0 titles out"_s, u"Later 12 titles out"_s}));

    // Taking the item out fails: the list stays, the error shows.
    server().route("DELETE", "/api/admin/collections/*/items/*", Reply::error(u"locked"_s, 409));
    // The first row contains the item, so toggling takes it out with a DELETE. The third, below,
    // does not, so toggling adds the item with a POST.
    fixtures::wait(state.toggling(0));
    QCOMPARE(server().last().path, u"/api/admin/collections/c1/items/i%201"_s);
    QCOMPARE(state.message(), errorText(L::of(), u"locked"_s));
    QCOMPARE(loads, 1);
    QCOMPARE(state.collections().size(), 3);

    // Putting it in works and reloads; the error stays.
    server().route("POST", "/api/admin/collections/*/items", Reply::empty());
    fixtures::wait(state.toggling(2));
    // A successful change is followed by the reload, which is the last request; the change itself
    // is therefore the one before it.
    QCOMPARE(server().requests().at(server().requests().size() - 2).path, u"/api/admin/collections/c%2F3/items"_s);
    QCOMPARE(server().requests().at(server().requests().size() - 2).body, R"({"itemIds":["i 1"]})"_ba);
    QCOMPARE(loads, 2);
    QCOMPARE(state.message(), errorText(L::of(), u"locked"_s));
}

void TestAdminTools::aNewCollectionAndClosing()
{
    server().route("GET", "/api/admin/collections", Reply::json(QJsonArray{}));
    server().route("POST", "/api/admin/collections", Reply::json(QJsonObject{{u"id"_s, u"c9"_s}}));
    ItemDetail detail;
    detail.item.id = u"i1"_s;
    detail.item.type = u"Movie"_s;
    detail.libraryId = u"lib1"_s;
    PageState page;
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(2); // "Collections"
    // Empty until the menu has finished, which lets the test tell "still open" from "closed with
    // false". It is shared because the coroutine may still write to it after this function has
    // returned early.
    auto outcome = std::make_shared<std::optional<bool>>();
    // Everything is passed as a parameter, because a coroutine copies its parameters into its own
    // frame. Captures would live in the lambda object, which is gone at the end of this statement
    // while the coroutine still waits.
    launch([](PageState *p, ItemDetail d, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
        *out = co_await showItemAdmin(p, d);
    }(&page, detail, outcome));
    // The first dialog was the sheet and the second is the collections dialog, which stays open:
    // no answer is queued for it.
    QVERIFY(until([&] { return dialogs.requests().size() == 2; }));
    QCOMPARE(dialogs.last().kind, u"collections"_s);
    // The dialog shows this state object, so the test works on it directly, as the dialog's
    // buttons would.
    auto *collections = qobject_cast<CollectionsState *>(dialogs.last().model.data());
    QVERIFY(collections);

    // Blank names make nothing.
    dialogs.answerNext(u"   "_s);
    fixtures::wait(collections->adding());
    dialogs.answerNext(QVariant());
    fixtures::wait(collections->adding());
    QCOMPARE(server().count("POST", "/api/admin/collections"), 0);

    dialogs.answerNext(u"  My noir  "_s);
    fixtures::wait(collections->adding());
    QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), u"New collection"_s);
    QCOMPARE(dialogs.last().args.value(u"label"_s).toString(), u"List name"_s);
    const QList<RecordedRequest> requests = server().requests();
    const auto post = std::find_if(requests.cbegin(), requests.cend(),
                                   [](const RecordedRequest &r) { return r.method == "POST"_L1; });
    QVERIFY(post != requests.cend());
    // The name is trimmed, and the item is part of the new collection from the start, so no second
    // request has to add it.
    QCOMPARE(post->body,
             R"({"libraryId":"lib1","name":"My noir","kind":"Manual","sort":"custom","onHome":false,"itemIds":["i1"]})"_ba);
    QCOMPARE(requests.last().method, u"GET"_s);

    // Closing answers true, though nothing was toggled.
    QVERIFY(!outcome->has_value());
    // The state ends the dialog itself, and with it the wait inside showItemAdmin().
    collections->close();
    QVERIFY(until([&] { return outcome->has_value(); }));
    QCOMPARE(**outcome, true);
}

void TestAdminTools::collectionMenu_data()
{
    // The answers in the order the dialogs ask: first the entry of the menu, 0 to rename and 1 to
    // delete, then the new name or the confirmation.
    QTest::addColumn<QVariantList>("answers");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("request"); // "METHOD path body", empty: none
    QTest::addColumn<QString>("outcome"); // empty: none
    QTest::addColumn<QString>("message");

    QTest::newRow("dismissed") << QVariantList{QVariant()} << 204 << QString() << QString() << QString();
    QTest::newRow("renamed, trimmed") << QVariantList{0, u" Noir  "_s} << 204
                                      << u"PUT /api/admin/collections/c%201 {\"name\":\"Noir\"}"_s << u"renamed"_s
                                      << QString();
    QTest::newRow("renamed to blanks") << QVariantList{0, u"   "_s} << 204 << QString() << QString() << QString();
    QTest::newRow("rename cancelled") << QVariantList{0, QVariant()} << 204 << QString() << QString() << QString();
    QTest::newRow("rename refused") << QVariantList{0, u"Noir"_s} << 409
                                    << u"PUT /api/admin/collections/c%201 {\"name\":\"Noir\"}"_s << QString()
                                    << u"@taken"_s;
    QTest::newRow("delete not confirmed") << QVariantList{1, false} << 204 << QString() << QString() << QString();
    // A DELETE has no body, so the expected text ends in the space that stands before it.
    QTest::newRow("deleted") << QVariantList{1, true} << 204 << u"DELETE /api/admin/collections/c%201 "_s
                             << u"deleted"_s << QString();
    QTest::newRow("delete refused") << QVariantList{1, true} << 409 << u"DELETE /api/admin/collections/c%201 "_s
                                    << QString() << u"@taken"_s;
}

void TestAdminTools::collectionMenu()
{
    QFETCH(QVariantList, answers);
    QFETCH(int, status);
    QFETCH(QString, request);
    QFETCH(QString, outcome);
    QFETCH(QString, message);
    if (message.startsWith(u'@'))
        message = errorText(L::of(), message.mid(1));
    // Both methods get the same reply, so one status column serves renaming and deleting.
    const Reply reply = status == 204 ? Reply::empty() : Reply::error(u"taken"_s, status);
    server().route("PUT", "/api/admin/collections/*", reply);
    server().route("DELETE", "/api/admin/collections/*", reply);
    PageState page;
    fixtures::ScriptedDialogs dialogs;
    for (const QVariant &answer : answers)
        dialogs.answerNext(answer);
    const std::optional<QString> result = fixtures::wait(editCollection(&page, u"c 1"_s, u"Old"_s));
    // No result and an empty one look the same here; the rows use the empty string for "nothing
    // changed", which covers dismissed, cancelled, blank and refused.
    QCOMPARE(result.value_or(QString()), outcome);
    QCOMPARE(barText(), message);
    QCOMPARE(dialogs.requests().at(0).args.value(u"title"_s).toString(), u"Old"_s);
    QCOMPARE(optionsOf(dialogs.requests().at(0)), (QStringList{u"Rename list"_s, u"Delete collection"_s}));
    // The second dialog depends on the first answer: after 1 it is the confirmation for deleting,
    // after 0 the name field, filled with the old name.
    if (answers.size() > 1 && answers.at(0) == QVariant(1)) {
        QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), u"Delete Old?"_s);
        QCOMPARE(dialogs.last().args.value(u"text"_s).toString(), u"The titles stay in your library."_s);
        QCOMPARE(dialogs.last().args.value(u"accept"_s).toString(), u"Remove"_s);
    } else if (answers.size() > 1) {
        QCOMPARE(dialogs.last().args.value(u"text"_s).toString(), u"Old"_s);
    }
    // The collection's own requests (a page of an earlier case may still
    // be reading the live statistics).
    QList<RecordedRequest> sent = server().requests();
    sent.removeIf([](const RecordedRequest &r) { return !r.path.startsWith(u"/api/admin/collections/"_s); });
    QCOMPARE(sent.size(), request.isEmpty() ? 0 : 1);
    if (!request.isEmpty())
        QCOMPARE(sent.at(0).method + u' ' + sent.at(0).path + u' ' + QString::fromUtf8(sent.at(0).body), request);
}

// --- Web admin -----------------------------------------------------------

void TestAdminTools::webAdminOpens_data()
{
    QTest::addColumn<bool>("engine");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("complains");
    QTest::newRow("opened") << true << QVariant(true) << QString() << false;
    // Two kinds of refusal: the opener answers properly but with false, or, in the next row, it
    // reports an error. Both lead to the same message.
    QTest::newRow("the opener refused") << true << QVariant(false) << QString() << true;
    QTest::newRow("the opener failed") << true << QVariant() << u"no browser"_s << true;
    QTest::newRow("no engine") << false << QVariant() << QString() << true;
}

void TestAdminTools::webAdminOpens()
{
    QFETCH(bool, engine);
    QFETCH(QVariant, value);
    QFETCH(QString, error);
    QFETCH(bool, complains);
    FakeEngine fake;
    fake.answer = orvelo::ChannelReply{value, error};
    if (engine)
        setEngineContext(&fake);
    PageState page;
    fixtures::wait(openWebAdmin(&page));
    // The address is the session's server followed by /admin. Without an engine there is nobody to
    // ask, and the message alone tells the user.
    if (engine)
        QCOMPARE(fake.opened, QStringList{server().baseUrl().toString() + u"/admin"_s});
    QCOMPARE(barText(), complains ? u"Couldn't open the web admin."_s : QString());
}

void TestAdminTools::urlOpenerOpensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("failed");
    QTest::newRow("http") << u"open"_s << u"http://127.0.0.1:8096/admin"_s << true << false;
    QTest::newRow("https") << u"open"_s << u"https://media.example/admin"_s << true << false;
    // A refused address is still a proper answer, with the value false; just the unknown method in
    // the last row is an error. That is why `opened` and `failed` are separate columns.
    QTest::newRow("file") << u"open"_s << u"file:///etc/passwd"_s << false << false;
    QTest::newRow("script") << u"open"_s << u"javascript:alert(1)"_s << false << false;
    QTest::newRow("relative") << u"open"_s << u"/admin"_s << false << false;
    QTest::newRow("no host") << u"open"_s << u"http:///admin"_s << false << false;
    QTest::newRow("unknown method") << u"launch"_s << u"https://media.example/admin"_s << false << true;
}

void TestAdminTools::urlOpenerOpensOnlyWebAddresses()
{
    QFETCH(QString, method);
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QFETCH(bool, failed);
    Browser browser;
    QDesktopServices::setUrlHandler(u"http"_s, &browser, "open");
    QDesktopServices::setUrlHandler(u"https"_s, &browser, "open");
    // Files get the handler too, so that an address that slipped through would be recorded here
    // instead of starting a program on the test machine.
    QDesktopServices::setUrlHandler(u"file"_s, &browser, "open");
    orvelo::MessageChannels bus;
    orvelo::registerUrlOpenerPlugin(bus);
    std::optional<orvelo::ChannelReply> reply;
    bus.send(QLatin1String(channels::urlOpener), method, address,
                  [&reply](const orvelo::ChannelReply &r) { reply = r; });
    // Taken back before the first check: a failed check returns at once, and the handlers would
    // then keep pointing at a browser object that no longer exists.
    QDesktopServices::unsetUrlHandler(u"http"_s);
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QDesktopServices::unsetUrlHandler(u"file"_s);
    // The answer has to be there already, as the event loop has not turned since the message was
    // sent.
    QVERIFY(reply);
    QCOMPARE(!reply->ok(), failed);
    QCOMPARE(reply->value.toBool(), opened);
    QCOMPARE(browser.urls.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(browser.urls.at(0).toString(), address);
}

// --- The settings' Admin rows ---------------------------------------------

void TestAdminTools::adminRowsOpenTheirPages()
{
    server().route("GET", "/api/admin/info", Reply::json(QJsonObject{{u"version"_s, u"2.3.9"_s}}));
    server().route("GET", "/api/admin/users", Reply::json(QJsonArray{QJsonObject{}}));
    server().route("GET", "/api/admin/backup/runs", Reply::json(QJsonObject{{u"runs"_s, QJsonArray{}}}));
    server().route("GET", "/api/admin/stats/live",
                   Reply::json(QJsonObject{{u"viewers"_s, QJsonArray{QJsonObject{{u"title"_s, u"Film"_s},
                                                                                  {u"duration"_s, 100},
                                                                                  {u"position"_s, 50}}}}}));
    server().route("GET", "/api/admin/imported-users", Reply::json(QJsonArray{account(u"a"_s, false, u"a@x"_s)}));
    FakeEngine fake;
    setEngineContext(&fake);
    SettingsScreenState settings;

    settings.runAction(u"dashboard"_s, nullptr);
    // The page opens some time after the action, and until then there may be no top page, so the
    // pointer is tested before its name.
    QTRY_VERIFY(Navigator::instance()->top() && Navigator::instance()->top()->objectName() == u"adminDashboard"_s);
    QQuickItem *dashboard = Navigator::instance()->top();
    // The rows are built only where the lists show: the pages stand in a
    // window.
    QQuickWindow window;
    window.resize(1280, 720);
    window.show();
    // This sets the visual parent; the navigator still handles the page as its own, and popAll()
    // below takes it away.
    dashboard->setParentItem(window.contentItem());
    dashboard->setSize(QSizeF(1280, 720));
    QTRY_VERIFY(fixtures::findItem(dashboard, u"viewer-0"_s));
    // The views build their rows as they come.
    QTRY_VERIFY(fixtures::findItem(dashboard, u"tile-version"_s));
    QVERIFY(fixtures::findItem(dashboard, u"serverUpdatePanel"_s));
    // The viewer is at 50 of 100, so there is a fraction to show and the bar has to be visible.
    QTRY_VERIFY(fixtures::findItem(dashboard, u"viewerBar"_s) && fixtures::findItem(dashboard, u"viewerBar"_s)->isVisible());
    fixtures::PageTestBed::popAll();

    settings.runAction(u"importedUsers"_s, nullptr);
    QTRY_VERIFY(Navigator::instance()->top() && Navigator::instance()->top()->objectName() == u"importedUsers"_s);
    QQuickItem *imported = Navigator::instance()->top();
    imported->setParentItem(window.contentItem());
    imported->setSize(QSizeF(1280, 720));
    QTRY_VERIFY(fixtures::findItem(imported, u"account-0"_s));
    // The number in brackets is the accounts that can be mailed: the one account of the route
    // above.
    QTRY_COMPARE(fixtures::findItem(imported, u"selectButton"_s)->property("text").toString(),
                 u"Select all not activated (1)"_s);
    fixtures::PageTestBed::popAll();

    settings.runAction(u"webAdmin"_s, nullptr);
    // This action opens no page; it goes through the engine set at the start of the case.
    QTRY_COMPARE(fake.opened, QStringList{server().baseUrl().toString() + u"/admin"_s});
}

ORVELO_TEST_MAIN(TestAdminTools)
#include "test_admin_tools.moc"
