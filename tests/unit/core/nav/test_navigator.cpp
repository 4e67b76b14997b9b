// The page stack and the scopes: push completes at the pop with its
// result, replace and popToFirst complete the pages they remove, pages
// pushed from a scope get a copy of it (a sub-scope inside an unscoped page
// included), unwrapped pages stay unscoped, and the back request closes
// dialogs first and respects the pages' guards. A page deleted with an
// animation it started as it left leaves no animation timer running.
#include "test_program.h"
#include "main/app_main.h"
#include "core/net/api.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "resident_memory.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QAnimationDriver>
#include <QEventLoop>
#include <QTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Three rounds, because a resumed caller may post further events that need a round of their own.
// Checks on an Outcome's done, its result or a page's deletion belong after this call.
void settle()
{
    // The caller resumes after the pop, from the event loop.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // Qt Test calls the test functions outside a running event loop, where processEvents() alone
    // leaves deleteLater() requests pending, so they are delivered here explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The name is derived from the id, so "ls1" gives "Server ls1", the text that the scope tests
// compare with.
LinkedServer linkedServer(const QString &id)
{
    LinkedServer server;
    server.id = id;
    server.name = QStringLiteral("Server ") + id;
    return server;
}

// Animations advanced by the test, a step at a time; whether it runs tells
// whether any animation timer is registered.
class StepDriver : public QAnimationDriver
{
public:
    // The clock has to move before advance(), because the animations read elapsed() during that
    // call. A 32 ms animation therefore needs at least two steps.
    void step()
    {
        m_now += 16;
        advance();
    }
    // Replaces the driver's wall clock, so animation time stands still between calls to step(),
    // however long the test waits.
    qint64 elapsed() const override { return m_now; }

private:
    qint64 m_now = 0;
};

} // namespace

// Qt Test runs the private slots in the order of their declaration, with init() and cleanup()
// around each test. Engine, session, Api objects and linked scope are shared by the tests, so a
// test that changes one of them must put it back; the navigator is new each time.
class TestNavigator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pushCompletesWhenPopped();
    void replaceCompletesTheReplacedPage();
    void popToFirstCompletesEveryPage();
    void pageThatCannotBeMade();
    void pagesGetTheirPropertiesAndScopeBeforeCompletion();
    void scopeFollowsThePushedPages();
    void subScopeInsideAnUnscopedPage();
    void unwrappedPagesStayUnscoped();
    void apiOfWithoutScopeOrServer();
    void goBackClosesDialogsFirst();
    void backGuards();
    void firstPageOnly();
    void aPageGoneWithItsAnimationLeavesNoTimerRunning();
    void aClosedPageGivesTheFreedMemoryBack();

private:
    // A plain page with a label.
    Navigator::Page page(QVariantMap properties = {});
    QQmlComponent *component(const QByteArray &qml);

    // Owned through its QObject parent, the test object, so it outlives every navigator and the
    // components made for it.
    QQmlEngine *m_engine = nullptr;
    std::unique_ptr<Navigator> m_navigator;
    std::unique_ptr<fixtures::SignedInSession> m_session;
    std::shared_ptr<Api> m_mainApi;
    std::shared_ptr<Api> m_linkedApi;
    // The tests hand this out as a raw pointer to ApiScope::set(), so it has to outlive the
    // context items they build on the stack.
    std::unique_ptr<PageScope> m_linkedScope;
};

void TestNavigator::initTestCase()
{
    m_engine = new QQmlEngine(this);
    registerOrveloQml(m_engine);
    // The session is also installed as the global instance. That is where apiOf() ends up for
    // objects with no scope around them.
    m_session = std::make_unique<fixtures::SignedInSession>(
        fixtures::SessionOptions{.start = fixtures::SessionStart::None, .instance = true});
    m_mainApi = Api::create("http://127.0.0.1:9", QStringLiteral("tok"));
    m_session->session().attach(m_mainApi);
    // A separate object from m_mainApi. The tests compare the shared pointers, so a match proves
    // which of the two servers an object would talk to.
    m_linkedApi = Api::linked(m_mainApi, "ls1");
    m_linkedScope = std::make_unique<PageScope>(m_linkedApi, linkedServer("ls1"));
}

void TestNavigator::cleanupTestCase()
{
    m_session.reset();
}

void TestNavigator::init()
{
    // A new navigator starts at depth 0 with no dialogs, which the absolute depth checks in the
    // tests rely on.
    m_navigator = std::make_unique<Navigator>(nullptr);
    m_navigator->setEngine(m_engine);
}

void TestNavigator::cleanup()
{
    // The navigator goes first and the events are run afterwards, so completions and deletions
    // caused by its end happen here and not inside the next test.
    m_navigator.reset();
    settle();
}

// The component is a child of the current navigator: callers never delete it, and it must not be
// used after cleanup(). QML that fails to compile ends the whole program, so pageThatCannotBeMade
// builds its broken component by itself.
QQmlComponent *TestNavigator::component(const QByteArray &qml)
{
    auto *c = new QQmlComponent(m_engine, m_navigator.get());
    c->setData(qml, QUrl("qrc:/test/Page.qml"));
    if (c->isError())
        qFatal("%s", qPrintable(c->errorString()));
    return c;
}

// The item declares label because an initial property has to exist on the page; the tests then use
// it to tell one page from another.
Navigator::Page TestNavigator::page(QVariantMap properties)
{
    return Navigator::Page(component("import QtQuick\nItem { property string label }"), std::move(properties));
}

void TestNavigator::pushCompletesWhenPopped()
{
    QSignalSpy pushed(m_navigator.get(), &Navigator::pushed);
    QSignalSpy poppedTo(m_navigator.get(), &Navigator::poppedTo);
    const auto a = fixtures::track(m_navigator->push(page({{"label", "a"}}), nullptr));
    // Guarded pointers turn null when the item is destroyed, which is how the deletion of a popped
    // page is checked later.
    QPointer<QQuickItem> first = m_navigator->top();
    QVERIFY(first);
    QCOMPARE(first->property("label").toString(), QStringLiteral("a"));
    QCOMPARE(pushed.size(), 1);
    QCOMPARE(pushed.at(0).at(0).value<QQuickItem *>(), first.data());

    const auto b = fixtures::track(m_navigator->push(page({{"label", "b"}}), first));
    QPointer<QQuickItem> second = m_navigator->top();
    QCOMPARE(m_navigator->depth(), 2);
    // Running the events before any pop shows that a push stays pending for as long as its page is
    // on the stack.
    settle();
    QVERIFY(!a->done && !b->done);

    // The result goes only to the push of the page being removed: b receives "picked" while a is
    // still waiting.
    QVERIFY(m_navigator->pop(QStringLiteral("picked")));
    QCOMPARE(poppedTo.size(), 1);
    // The signal carries the page that is uncovered, not the one that left.
    QCOMPARE(poppedTo.at(0).at(0).value<QQuickItem *>(), first.data());
    QCOMPARE(m_navigator->top(), first.data());
    QVERIFY2(!b->done, "the caller resumes after the pop, not inside it");
    settle();
    QVERIFY(b->done);
    QCOMPARE(b->result.toString(), QStringLiteral("picked"));
    QVERIFY2(!second, "a popped page is deleted");
    QVERIFY(!a->done);

    // The last page can be popped as well. Without an argument its push completes with an invalid
    // QVariant, and one more pop on the empty stack returns false.
    QVERIFY(m_navigator->pop());
    settle();
    QVERIFY(a->done);
    QVERIFY(!a->result.isValid());
    QVERIFY(!m_navigator->pop());
    QCOMPARE(m_navigator->depth(), 0);
}

void TestNavigator::replaceCompletesTheReplacedPage()
{
    const auto a = fixtures::track(m_navigator->push(page({{"label", "a"}}), nullptr));
    QSignalSpy replaced(m_navigator.get(), &Navigator::replaced);
    // One call serves two pushes: "next" completes the push of a, while the returned task belongs
    // to b and stays pending until b is popped. The final false comes out again as the second
    // argument of the replaced signal.
    const auto b = fixtures::track(m_navigator->replace(page({{"label", "b"}}), nullptr, QStringLiteral("next"), false));
    QCOMPARE(m_navigator->depth(), 1);
    QCOMPARE(m_navigator->top()->property("label").toString(), QStringLiteral("b"));
    QCOMPARE(replaced.size(), 1);
    QCOMPARE(replaced.at(0).at(1).toBool(), false);
    settle();
    QVERIFY(a->done);
    QCOMPARE(a->result.toString(), QStringLiteral("next"));
    QVERIFY(!b->done);
    m_navigator->pop(QStringLiteral("end"));
    settle();
    QCOMPARE(b->result.toString(), QStringLiteral("end"));
}

void TestNavigator::popToFirstCompletesEveryPage()
{
    QQuickItem view;
    QQuickItem firstPage;
    // An attached first page counts towards the depth but has no push waiting on it, so three
    // pushes on top make a depth of 4.
    m_navigator->attach(&view, &firstPage);
    QCOMPARE(m_navigator->depth(), 1);
    QList<QString> order;
    QList<std::shared_ptr<fixtures::Outcome>> outcomes;
    for (const char *label : {"a", "b", "c"})
        outcomes.append(fixtures::track(m_navigator->push(page({{"label", label}}), nullptr)));
    QCOMPARE(m_navigator->depth(), 4);
    QSignalSpy poppedTo(m_navigator.get(), &Navigator::poppedTo);
    m_navigator->popToFirst();
    QCOMPARE(m_navigator->depth(), 1);
    QCOMPARE(m_navigator->top(), &firstPage);
    // Three pages leave, yet the signal is sent once, with the page that ends up on top.
    QCOMPARE(poppedTo.size(), 1);
    QCOMPARE(poppedTo.at(0).at(0).value<QQuickItem *>(), &firstPage);
    settle();
    for (const auto &outcome : outcomes)
        QVERIFY(outcome->done);
    m_navigator->popToFirst(); // nothing left: nothing happens
    QCOMPARE(poppedTo.size(), 1);
}

void TestNavigator::pageThatCannotBeMade()
{
    QQmlComponent broken(m_engine);
    broken.setData("import QtQuick\nItem { nonsense: 1 }", QUrl("qrc:/test/Broken.qml"));
    // The assignment to a property that Item does not have makes the component invalid. The error
    // reaches the caller as an exception from the awaited push, and nothing is left on the stack.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             fixtures::wait(m_navigator->push(Navigator::Page(&broken), nullptr)));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             fixtures::wait(m_navigator->push(Navigator::Page(QUrl("qrc:/no/such/Page.qml")),
                                                              nullptr)));
    QCOMPARE(m_navigator->depth(), 0);
    // Unlike push(), pushPage() reports the same failure through its return value and does not
    // throw.
    QVERIFY(!m_navigator->pushPage(QVariant::fromValue(&broken)));
}

void TestNavigator::pagesGetTheirPropertiesAndScopeBeforeCompletion()
{
    QQuickItem context;
    ApiScope::set(&context, m_linkedScope.get());
    // The text is put together once, in onCompleted, so it records what was set at that moment. A
    // scope set too late would leave "page in none", a label set too late " in Server ls1".
    const QByteArray qml = "import QtQuick\nimport Orvelo.Core\n"
                           "Item { property string label; property string seen\n"
                           "  Component.onCompleted: seen = label + ' in ' + (ApiScope.scope ? ApiScope.scope.linked.name : 'none') }";
    m_navigator->pushPage(QVariant::fromValue(component(qml)), {{"label", "page"}}, &context);
    QCOMPARE(m_navigator->top()->property("seen").toString(), QStringLiteral("page in Server ls1"));
}

void TestNavigator::scopeFollowsThePushedPages()
{
    // A linked server's page, as the linked-server page pushes it.
    QQuickItem context;
    ApiScope::set(&context, m_linkedScope.get());
    const QByteArray qml = "import QtQuick\nItem { property QtObject state: QtObject {}\n"
                           "  Item { objectName: 'row'; Item { objectName: 'tile' } } }";
    m_navigator->pushPage(QVariant::fromValue(component(qml)), {}, &context);
    QQuickItem *library = m_navigator->top();
    PageScope *scope = ApiScope::of(library);
    QVERIFY(scope);
    QVERIFY2(scope != m_linkedScope.get(), "each page holds its own copy");
    // The page is the QObject parent of its copy, so deleting the page deletes the scope too; the
    // end of this test depends on that.
    QCOMPARE(scope->parent(), library);
    QCOMPARE(scope->api(), m_linkedApi);

    // Everything inside the page sees it: nested items and the page's
    // non-visual state object.
    auto *tile = library->findChild<QQuickItem *>("tile");
    QVERIFY(tile);
    QCOMPARE(apiOf(tile), m_linkedApi);
    QCOMPARE(linkedOf(tile)->id, QStringLiteral("ls1"));
    auto *state = library->property("state").value<QObject *>();
    QVERIFY(state);
    QCOMPARE(apiOf(state), m_linkedApi);

    // A page pushed from a tile of it (an item page), and one pushed from
    // that, stay on the linked server.
    m_navigator->pushPage(QVariant::fromValue(component(qml)), {}, tile);
    QQuickItem *item = m_navigator->top();
    QCOMPARE(apiOf(item), m_linkedApi);
    // The row has no scope of its own, so the lookup has to climb from it to the page, whose scope
    // is already a copy of a copy.
    m_navigator->pushPage(QVariant::fromValue(component(qml)), {}, item->findChild<QQuickItem *>("row"));
    QCOMPARE(apiOf(m_navigator->top()->findChild<QQuickItem *>("tile")), m_linkedApi);
    QCOMPARE(m_navigator->top()->findChild<QQuickItem *>("tile")->parentItem()->objectName(), QStringLiteral("row"));

    // Without a pusher the top page's scope is copied; a replacement keeps it.
    m_navigator->pushPage(QVariant::fromValue(component(qml)));
    QCOMPARE(apiOf(m_navigator->top()), m_linkedApi);
    m_navigator->replacePage(QVariant::fromValue(component(qml)), {}, m_navigator->top());
    QCOMPARE(linkedOf(m_navigator->top())->id, QStringLiteral("ls1"));

    // The scope lives as long as its page, not as long as the pusher's.
    QPointer<PageScope> itemScope = ApiScope::of(item);
    m_navigator->popToFirst();
    settle();
    QVERIFY(!itemScope);
}

void TestNavigator::subScopeInsideAnUnscopedPage()
{
    // The home page of the main server with one row of a linked server.
    const QByteArray home = "import QtQuick\nItem {\n"
                            "  Item { objectName: 'mainRow'; Item { objectName: 'mainTile' } }\n"
                            "  Item { objectName: 'linkedRow'; Item { objectName: 'linkedTile' } } }";
    m_navigator->pushPage(QVariant::fromValue(component(home)));
    QQuickItem *page = m_navigator->top();
    // With no pusher and an empty stack there is nothing to copy from, so the page gets no scope.
    QVERIFY(!ApiScope::of(page));
    auto *linkedRow = page->findChild<QQuickItem *>("linkedRow");
    // The copy is parented to the row, so it lives as long as the row. Lookups climb from an item
    // to its ancestors, so neither the page above nor the sibling main row is affected.
    ApiScope::set(linkedRow, m_linkedScope->copy(linkedRow));

    auto *mainTile = page->findChild<QQuickItem *>("mainTile");
    auto *linkedTile = page->findChild<QQuickItem *>("linkedTile");
    QCOMPARE(apiOf(page), m_mainApi);
    QCOMPARE(apiOf(mainTile), m_mainApi);
    QVERIFY(!linkedOf(mainTile));
    QCOMPARE(apiOf(linkedTile), m_linkedApi);
    QCOMPARE(linkedOf(linkedTile)->name, QStringLiteral("Server ls1"));

    // An item opened from the linked row talks to the linked server; one
    // opened from the main row has no scope.
    m_navigator->pushPage(QVariant::fromValue(component("import QtQuick\nItem {}")), {}, linkedTile);
    QCOMPARE(apiOf(m_navigator->top()), m_linkedApi);
    // Puts the home page back on top, so the next push differs from the last one only in the tile
    // it comes from.
    m_navigator->pop();
    m_navigator->pushPage(QVariant::fromValue(component("import QtQuick\nItem {}")), {}, mainTile);
    QVERIFY(!ApiScope::of(m_navigator->top()));
    QCOMPARE(apiOf(m_navigator->top()), m_mainApi);
}

void TestNavigator::unwrappedPagesStayUnscoped()
{
    QQuickItem context;
    ApiScope::set(&context, m_linkedScope.get());
    const auto unscoped = m_navigator->pushUnscoped(page());
    Q_UNUSED(unscoped);
    QVERIFY(!ApiScope::of(m_navigator->top()));
    QCOMPARE(apiOf(m_navigator->top()), m_mainApi);
    // The pusher passed here does have a scope, so an ordinary push would have copied it.
    QVERIFY(m_navigator->pushUnscopedPage(QVariant::fromValue(component("import QtQuick\nItem {}")), {}, &context));
    QVERIFY(!linkedOf(m_navigator->top()));

    // keepScope on its own: a copy of the nearest scope, or nothing.
    QObject plain;
    QObject wrapped;
    // The second argument is handed back, so a call can be wrapped around an object in place; with
    // no scope near the first argument that object stays as it was.
    QCOMPARE(keepScope(&plain, &wrapped), &wrapped);
    QVERIFY(!ApiScope::of(&wrapped));
    QQuickItem inner(&context);
    inner.setParentItem(&context);
    keepScope(&inner, &wrapped);
    QCOMPARE(ApiScope::of(&wrapped)->api(), m_linkedApi);
    QCOMPARE(ApiScope::of(&wrapped)->parent(), &wrapped);
}

void TestNavigator::apiOfWithoutScopeOrServer()
{
    QObject object;
    QCOMPARE(apiOf(&object), m_mainApi);
    QCOMPARE(apiOf(nullptr), m_mainApi);
    // A scope may carry the session's own Api explicitly.
    PageScope mainScope(m_mainApi, std::nullopt);
    ApiScope::set(&object, &mainScope);
    QCOMPARE(apiOf(&object), m_mainApi);
    QVERIFY(!linkedOf(&object));

    Session::setInstance(nullptr);
    // A new object is needed, because the one above still has mainScope attached and would be
    // answered from there without a session.
    QObject unscoped;
    QVERIFY_THROWS_EXCEPTION(std::logic_error, apiOf(&unscoped));
    // The session is shared with the remaining tests, which need the instance back.
    Session::setInstance(&m_session->session());
}

void TestNavigator::goBackClosesDialogsFirst()
{
    const auto a = fixtures::track(m_navigator->push(page(), nullptr));
    int closedFirst = 0;
    int closedSecond = 0;
    QObject first;
    auto second = std::make_unique<QObject>();
    QObject third;
    m_navigator->addDialog(&first, [&] { ++closedFirst; });
    m_navigator->addDialog(second.get(), [&] { ++closedSecond; });
    m_navigator->addDialog(&third, [] {});
    m_navigator->removeDialog(&third);
    QCOMPARE(m_navigator->dialogCount(), 2);

    // One request closes one dialog, the one added last, and the page below stays.
    QVERIFY(m_navigator->goBack());
    QCOMPARE(closedSecond, 1);
    QCOMPARE(closedFirst, 0);
    QCOMPARE(m_navigator->depth(), 1);

    // A dialog that went away by itself is skipped.
    m_navigator->addDialog(second.get(), [&] { ++closedSecond; });
    second.reset();
    // The destroyed dialog does not use up the request: the same call goes on to the next live
    // one, so closedFirst becomes 1 and closedSecond stays at 1.
    QVERIFY(m_navigator->goBack());
    QCOMPARE(closedFirst, 1);
    QCOMPARE(closedSecond, 1);
    QCOMPARE(m_navigator->depth(), 1);

    // Both dialogs are off the list by now, so this third request reaches the page and pops it.
    QVERIFY(m_navigator->goBack());
    QCOMPARE(m_navigator->depth(), 0);
    settle();
    QVERIFY(a->done);
}

void TestNavigator::backGuards()
{
    // The guard sits on a nested item, not on the page's root, so the navigator has to find it
    // inside the page. While keep is true the page refuses to go and counts the requests it is
    // told about.
    const QByteArray guarded = "import QtQuick\nimport Orvelo.Core\n"
                               "Item { property int requests; property bool keep: true\n"
                               "  Item { objectName: 'inner'\n"
                               "    BackGuard.canPop: !parent.keep\n"
                               "    BackGuard.onBackRequested: parent.requests++ } }";
    m_navigator->pushPage(QVariant::fromValue(component(guarded)));
    QQuickItem *show = m_navigator->top();
    // False means that nothing was popped; the guard has still been told, which raises requests to
    // 1.
    QVERIFY(!m_navigator->goBack());
    QCOMPARE(show->property("requests").toInt(), 1);
    QCOMPARE(m_navigator->top(), show);

    // A guard on a page below does not stop the top page.
    m_navigator->pushPage(QVariant::fromValue(component("import QtQuick\nItem {}")));
    QVERIFY(m_navigator->goBack());
    QCOMPARE(m_navigator->top(), show);
    QCOMPARE(show->property("requests").toInt(), 1);

    // A plain pop is not asked.
    QVERIFY(m_navigator->maybePop() == false);
    // canPop is bound to keep, so this change takes effect at once and the next request pops the
    // page.
    show->setProperty("keep", false);
    QVERIFY(m_navigator->goBack());
    QCOMPARE(m_navigator->depth(), 0);
}

void TestNavigator::firstPageOnly()
{
    QQuickItem view;
    auto *first = qobject_cast<QQuickItem *>(
        component("import QtQuick\nimport Orvelo.Core\n"
                  "Item { property int requests; property bool home: true\n"
                  "  BackGuard.canPop: home; BackGuard.onBackRequested: { requests++; home = true } }")
            ->create());
    QVERIFY(first);
    m_navigator->attach(&view, first);
    // At home the guard would allow a pop, but the first page is not removed by a back request:
    // the call returns false and the handler is not run.
    QVERIFY(!m_navigator->goBack());
    QCOMPARE(first->property("requests").toInt(), 0);

    // The shell away from Home keeps the request and goes Home itself.
    first->setProperty("home", false);
    QVERIFY(!m_navigator->goBack());
    QCOMPARE(first->property("requests").toInt(), 1);
    QCOMPARE(m_navigator->depth(), 1);
    QVERIFY(!m_navigator->goBack());
    QCOMPARE(first->property("requests").toInt(), 1);
    delete first;
}

void TestNavigator::aPageGoneWithItsAnimationLeavesNoTimerRunning()
{
    StepDriver driver;
    // From here on animations move only when the test calls step(), so real time spent waiting
    // cannot finish one.
    driver.install();
    const std::unique_ptr<QObject> outside(component("import QtQuick\nItem {\n"
                                "    property alias moving: move.running\n"
                                "    NumberAnimation on x { id: move; to: 10; duration: 32 }\n"
                                "}")->create());
    QVERIFY(outside);
    const auto leaving = fixtures::track(m_navigator->push(
        Navigator::Page(component("import QtQuick\nItem {\n"
                                  "    id: root\n"
                                  "    function leave() { fade.start() }\n"
                                  "    NumberAnimation { id: fade; target: root; property: \"opacity\"; to: 0; duration: 220 }\n"
                                  "}"),
                        {}),
        nullptr));
    QPointer<QQuickItem> page = m_navigator->top();
    QVERIFY(page);
    // The other animation ends (the timer's stop is queued), then the page
    // goes and starts an animation as it leaves, before the queued stop runs.
    QTRY_VERIFY((driver.step(), !outside->property("moving").toBool()));
    QVERIFY(m_navigator->pop());
    // The popped page is still alive here, because its deletion is deferred. No events may run
    // between the check above and this call, or the queued stop would come before the new
    // animation starts.
    QMetaObject::invokeMethod(page, "leave");
    // A real loop delivers the queued stop and the page's deletion in their own order. Nothing
    // calls step() meanwhile, so the fade, which would need 14 steps of 16 ms for its 220 ms, is
    // unfinished when the page is destroyed.
    QEventLoop loop;
    QObject::connect(page, &QObject::destroyed, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // A page that never goes fails the check below instead of holding the
    // program.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(!page);
    QTRY_VERIFY2((driver.step(), !driver.isRunning()), "the animation timer stops once nothing animates");
    // Hands the animations back to the default driver before this one goes out of scope.
    driver.uninstall();
}

void TestNavigator::aClosedPageGivesTheFreedMemoryBack()
{
    if (!fixtures::cLibraryHeap())
        QSKIP("a sanitizer's allocator keeps freed memory on purpose");
    constexpr qint64 mb = 1024 * 1024;
    const auto pushed = fixtures::track(m_navigator->push(page(), nullptr));
    QPointer<QQuickItem> top = m_navigator->top();
    const qint64 before = fixtures::residentBytes();
    fixtures::FreedButHeld freed(64);
    const qint64 held = fixtures::residentBytes();
    // Checks the starting point: unless the freed memory is still resident, the last check would
    // prove nothing. For example, 100 MB before and 160 MB held is a growth of 60 MB, and the last
    // check then wants less than 112 MB.
    QVERIFY2(held - before > 48 * mb, "the heap gave the memory back by itself: the test shows nothing");

    QVERIFY(m_navigator->pop());
    // Deletion and memory are polled one after the other, since both follow the pop from the event
    // loop and the memory may drop some time after the page is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!top, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(fixtures::residentBytes() < held - 48 * mb, 20000);
}

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file and not in
// a header.
ORVELO_TEST_MAIN(TestNavigator)
#include "test_navigator.moc"
