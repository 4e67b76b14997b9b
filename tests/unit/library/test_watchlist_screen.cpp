// The watch-list page as the user sees it, against the fake server: the
// chips and list buttons, the single-list page of an older server with its
// first tile focused, and the dialogs of the lists drawn by the window's
// dialog host.
#include "test_program.h"
#include "l10n/l_texts.h"
#include "core/nav/dialog_service.h"
#include "core/nav/navigator.h"
#include "library/watchlists/choose_lists.h"
#include "library/watchlists/watchlist_screen.h"
#include "main/app_main.h"
#include "page_test_bed.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// Ids count from 1 while the page's tile names count from 0, so cards(2) gives m1 and m2, drawn as
// watchlistTile-0 and watchlistTile-1. With 0 the items array is present but empty.
QJsonObject cards(int n)
{
    QJsonArray items;
    for (int i = 1; i <= n; ++i)
        items.append(QJsonObject{{"id", u"m%1"_s.arg(i)}, {"type", "Movie"}, {"title", u"Film %1"_s.arg(i)}});
    return QJsonObject{{"items", items}};
}

} // namespace

// One server, engine and window serve all the tests; the page is made anew in each. A test sets
// its /api/watchlists route first and then calls showPage(), because the page starts its first
// load by itself. Later changes go through the page state, and the checks read the drawn items by
// object name.
class TestWatchlistScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void listsShowAsChips();
    void anOlderServerShowsItsOneList();
    void theListDialogsShowTheirModels();
    void thePageReloadsWhenAnOpenedItemCloses();

private:
    // Searches below the page only. Dialogs are drawn in a host beside the page, so their items
    // are looked up from the window's content item instead.
    QQuickItem *child(const QString &name) const { return fixtures::findItem(m_page.get(), name); }
    // A missing item counts as not shown, so !shown() holds both for an item never made and for
    // one hidden by itself or by a parent.
    bool shown(const QString &name) const
    {
        const QQuickItem *item = child(name);
        return item && item->isVisible();
    }
    // Shows the page in the window and waits for its first load.
    WatchlistScreenState *showPage();

    // Members are destroyed from the last to the first: the page goes before its window, and both
    // before the bed that holds the QML engine.
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_page;
};

void TestWatchlistScreen::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(900, 700);
    m_window->show();
    m_window->requestActivate();
    // Several tests read the active focus, so the window has to be active first. If this fails, Qt
    // Test runs none of the tests.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get(), 20000));
}

void TestWatchlistScreen::init()
{
    LTexts::instance().setLocale(u"en"_s);
    m_bed->server().clearRequests();
    // The singular path is the one-list call of an older server. The wildcard below it gives an
    // empty list for an id without a route of its own.
    m_bed->server().route("GET", "/api/watchlist", Reply::json(cards(2)));
    m_bed->server().route("GET", "/api/watchlists/*", Reply::json(cards(0)));
}

void TestWatchlistScreen::cleanup()
{
    m_page.reset();
    // Objects given to deleteLater() wait for the event loop; they are deleted here so that they
    // don't live on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns null when the QML can't be created or a wait runs out after 20 seconds, so callers check
// the result before using it.
WatchlistScreenState *TestWatchlistScreen::showPage()
{
    QQmlComponent component(&m_bed->engine(), QUrl(u"qrc:/Orvelo/WatchlistScreen.qml"_s));
    m_page.reset(qobject_cast<QQuickItem *>(component.create()));
    if (!m_page) {
        qWarning() << component.errors();
        return nullptr;
    }
    // This sets the visual parent only; m_page still owns the item and deletes it in cleanup().
    m_page->setParentItem(m_window->contentItem());
    m_page->setSize(QSizeF(900, 700));
    m_page->setFocus(true);
    auto *state = m_page->property("pageState").value<WatchlistScreenState *>();
    // A failed list call leaves itemsLoaded() false, so the error has to end the wait too.
    if (!QTest::qWaitFor([state] { return state->itemsLoaded() || !state->error().isEmpty(); }, 20000))
        return nullptr;
    // The view makes its tiles (and the chips, when lists are shown) at
    // its next polish.
    if (!QTest::qWaitFor([this, state] {
            // Without cards there is no tile to wait for, and without a visible chip row no chip.
            // Otherwise the first one stands for the rest.
            const bool tiles = !state->cards() || state->cards()->isEmpty() || child(u"watchlistTile-0"_s);
            return tiles && (!shown(u"watchlistChips"_s) || child(u"watchlistChip-0"_s));
        }, 20000))
        return nullptr;
    return state;
}

void TestWatchlistScreen::listsShowAsChips()
{
    m_bed->server().route(
        "GET", "/api/watchlists",
        Reply::json(QJsonArray{QJsonObject{{"id", "1"}, {"isDefault", true}, {"count", 0}},
                               QJsonObject{{"id", "f"}, {"name", "Films"}, {"count", 3}, {"shareToken", "t"}}}));
    m_bed->server().route("GET", "/api/watchlists/f", Reply::json(cards(3)));
    WatchlistScreenState *state = showPage();
    QVERIFY(state);

    QVERIFY(shown(u"watchlistChips"_s));
    // The default list came without a name, so its chip has the translated label, then two spaces
    // and the count.
    QCOMPARE(fixtures::findItem(child(u"watchlistChip-0"_s), u"chipText"_s)->property("text").toString(),
             u"Watchlist  0"_s);
    QVERIFY(shown(u"watchlistNew"_s));
    QVERIFY(shown(u"watchlistShare"_s));
    QVERIFY(shown(u"watchlistRename"_s));
    // The default list is selected first. It can be shared and renamed but not deleted.
    QVERIFY(!shown(u"watchlistDelete"_s));
    QVERIFY(shown(u"watchlistEmpty"_s));
    QCOMPARE(child(u"watchlistEmpty"_s)->property("text").toString(),
             u"Your watchlist is empty. Add titles from their page."_s);
    QVERIFY(!shown(u"watchlistCount"_s));

    // The chip of the shared list picks it; it may be deleted.
    QQuickItem *films = child(u"watchlistChip-1"_s);
    QCOMPARE(fixtures::findItem(films, u"chipText"_s)->property("text").toString(), u"Films  3"_s);
    QMetaObject::invokeMethod(films, "tap");
    QTRY_VERIFY(shown(u"watchlistDelete"_s));
    QTRY_VERIFY(shown(u"watchlistTile-2"_s));
    QCOMPARE(child(u"watchlistCount"_s)->property("text").toString(), u"3 titles"_s);
    QVERIFY(!shown(u"watchlistEmpty"_s));
    // With chips on the page the first tile doesn't take the focus, unlike on the single-list
    // page.
    QVERIFY(!child(u"watchlistTile-0"_s)->hasActiveFocus());

    // A reload of the same lists keeps their chips and tiles (and so the
    // focus on them).
    const QPointer<QQuickItem> chip = films;
    // A QPointer turns null when its item is destroyed, so the checks below tell a kept item from
    // a new one with the same name.
    const QPointer<QQuickItem> tile = child(u"watchlistTile-2"_s);
    fixtures::wait(state->load());
    QTRY_VERIFY(shown(u"watchlistTile-2"_s));
    QVERIFY(chip && chip == child(u"watchlistChip-1"_s));
    QVERIFY(tile && tile == child(u"watchlistTile-2"_s));
}

void TestWatchlistScreen::anOlderServerShowsItsOneList()
{
    // A 404 means that the server has no call for several lists. The page then reads
    // /api/watchlist, which init() answers with two cards, and shows no error.
    m_bed->server().route("GET", "/api/watchlists", Reply::json(QJsonObject{{"error", "not_found"}}, 404));
    WatchlistScreenState *state = showPage();
    QVERIFY(state);
    QVERIFY(!shown(u"watchlistChips"_s));
    QVERIFY(!shown(u"watchlistShare"_s));
    QVERIFY(!shown(u"watchlistError"_s));
    QTRY_VERIFY(shown(u"watchlistTile-1"_s));
    QTRY_VERIFY(child(u"watchlistTile-0"_s)->hasActiveFocus());
    QCOMPARE(child(u"watchlistCount"_s)->property("text").toString(), u"2 titles"_s);

    // Any other failure is the error line.
    m_bed->server().route("GET", "/api/watchlists", Reply::empty(500));
    fixtures::wait(state->load());
    QVERIFY(shown(u"watchlistError"_s));
}

void TestWatchlistScreen::theListDialogsShowTheirModels()
{
    m_bed->server().route(
        "GET", "/api/watchlists",
        Reply::json(QJsonArray{QJsonObject{{"id", "1"}, {"isDefault", true}},
                               QJsonObject{{"id", "f"}, {"name", "Films"}, {"shareToken", "tok"}}}));
    // The host goes into the same window before anything asks for a dialog; without it no dialog
    // items would be drawn.
    QQmlComponent hostComponent(&m_bed->engine(), QUrl(u"qrc:/Orvelo/DialogHost.qml"_s));
    std::unique_ptr<QQuickItem> host(qobject_cast<QQuickItem *>(hostComponent.create()));
    QVERIFY2(host, qPrintable(hostComponent.errorString()));
    host->setParentItem(m_window->contentItem());
    QQuickItem *root = m_window->contentItem();

    // "Add to list": a ticked box for the list that holds the item.
    QObject context;
    // The task ends only when the dialog closes, so it is tracked rather than waited for. The item
    // is in list f, hence row 0 is blank and row 1 ticked.
    auto chosen = fixtures::track(chooseLists(&context, {u"f"_s}, u"m1"_s));
    QTRY_VERIFY(fixtures::findItem(root, u"listRow-1"_s));
    QCOMPARE(fixtures::findItem(fixtures::findItem(root, u"listRow-0"_s), u"listTick"_s)->property("text").toString(),
             u"check_box_outline_blank"_s);
    QCOMPARE(fixtures::findItem(fixtures::findItem(root, u"listRow-1"_s), u"listTick"_s)->property("text").toString(), u"check_box"_s);
    QTRY_VERIFY(fixtures::findItem(root, u"listRow-0"_s)->hasActiveFocus());
    QVERIFY(fixtures::findItem(root, u"newListRow"_s));
    QMetaObject::invokeMethod(fixtures::findItem(root, u"addToListClose"_s), "clicked");
    QTRY_VERIFY(chosen->done);

    // "Share list" of a shared list: the code and the link.
    WatchlistScreenState *state = showPage();
    QVERIFY(state);
    // shareSelected() works on the selected list, so the selection of f, which has the token, must
    // be finished first.
    fixtures::wait(state->selectList(u"f"_s));
    state->shareSelected();
    QTRY_VERIFY(fixtures::findItem(root, u"shareQr"_s));
    const QString link = m_bed->server().baseUrl().toString() + u"/shared/tok"_s;
    QCOMPARE(fixtures::findItem(root, u"shareQr"_s)->property("text").toString(), link);
    QVERIFY(fixtures::findItem(root, u"shareQr"_s)->property("modules").toInt() > 0);
    QCOMPARE(fixtures::findItem(root, u"shareLink"_s)->property("text").toString(), link);
    QVERIFY(fixtures::findItem(root, u"shareCopy"_s));
    DialogService::instance()->dismissAll();
    QTRY_VERIFY(!fixtures::findItem(root, u"shareQr"_s));

    // The focus goes back to the button that opened a dialog.
    QQuickItem *rename = child(u"watchlistRename"_s);
    // renameSelected() is called without a click, so the button gets the focus by hand. The wait
    // for it to lose the focus matters: without it the last check could pass before the dialog had
    // taken the focus.
    rename->forceActiveFocus();
    state->renameSelected();
    QTRY_VERIFY(fixtures::findItem(root, u"textInputField"_s));
    QTRY_VERIFY(!rename->hasActiveFocus());
    DialogService::instance()->dismissAll();
    QTRY_VERIFY(rename->hasActiveFocus());
}

void TestWatchlistScreen::thePageReloadsWhenAnOpenedItemCloses()
{
    m_bed->server().route("GET", "/api/watchlists",
                              Reply::json(QJsonArray{QJsonObject{{"id", "1"}, {"isDefault", true}}}));
    m_bed->server().route("GET", "/api/watchlists/1", Reply::json(cards(2)));
    WatchlistScreenState *state = showPage();
    QVERIFY(state);
    Navigator *navigator = Navigator::instance();
    navigator->setEngine(&m_bed->engine());
    // Counted after the first load, so only list calls made from here on make a difference.
    const int loads = m_bed->server().count("GET", "/api/watchlists");

    // openCard() ends when the opened page is popped. Until then the count of list calls stays the
    // same; afterwards it is exactly one higher.
    auto opened = fixtures::track(state->openCard(state->cards()->first(), child(u"watchlistTile-0"_s)));
    QTRY_COMPARE(navigator->depth(), 1);
    QCOMPARE(navigator->top()->property("itemId").toString(), u"m1"_s);
    QCOMPARE(m_bed->server().count("GET", "/api/watchlists"), loads);
    navigator->pop();
    QTRY_VERIFY(opened->done);
    QCOMPARE(m_bed->server().count("GET", "/api/watchlists"), loads + 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ORVELO_TEST_MAIN(TestWatchlistScreen)
#include "test_watchlist_screen.moc"
