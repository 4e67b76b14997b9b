// The changelog page on the fake server: what it says without a changelog
// or after a failure, the cards in the server's order with their badges,
// and change lines whose markup shows as typed and loads nothing.
#include "test_program.h"
#include "admin/whatsnew/whats_new_screen.h"
#include "core/nav/navigator.h"
#include "kit/error_text.h"
#include "kit/short_date.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "page_test_bed.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::Reply;
using fixtures::settle;

namespace {

// The items below `root` whose object name is `name`, in tree order.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    // A match is added before its own subtree is searched, and a matching item is still searched
    // for more. The walk follows childItems(), the visual tree, and never tests the root itself.
    QList<QQuickItem *> found;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        found.append(itemsNamed(child, name));
    }
    return found;
}

} // namespace

// The tests share one bed with its fake server, and the navigator is a singleton. So init() clears
// the recorded requests and cleanup() pops the pages; without that the request counts and the page
// on top would depend on the order of the tests.
class TestWhatsNewScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void saysWhyThereIsNoList_data();
    void saysWhyThereIsNoList();
    void cardsInTheServersOrder();
    void linesShowMarkupAsTypedAndLoadNothing();

private:
    QQuickItem *openPage();

    // Declared before the window, so the window is destroyed first and the bed last.
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    // Null until openPage() first needs it, then reused by later tests. The markup test makes a
    // window of its own.
    std::unique_ptr<QQuickWindow> m_window;
};

void TestWhatsNewScreen::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
}

void TestWhatsNewScreen::init()
{
    // The expected sentences are written in English, so the locale is fixed before each test.
    LTexts::instance().setLocale(u"en"_s);
    m_bed->server().clearRequests();
}

void TestWhatsNewScreen::cleanup()
{
    // Runs after a failed test too, so a page left open by an early return does not reach the next
    // one.
    fixtures::PageTestBed::popAll();
}

// Opens the page through the navigator and waits for its answer. Returns null when there is no
// page, no state below it, or the state is still busy after 20 seconds, so callers check the
// result. The changelog route must be set before the call, because opening the page sends the
// request.
QQuickItem *TestWhatsNewScreen::openPage()
{
    fixtures::track(Navigator::instance()->push(Navigator::Page::named(u"whatsNew"_s), nullptr));
    QQuickItem *page = Navigator::instance()->top();
    // The cards are built only where the list shows: the page stands in a
    // window of its own.
    if (page) {
        if (!m_window) {
            m_window = std::make_unique<QQuickWindow>();
            m_window->resize(1280, 1400);
            m_window->show();
        }
        // This sets only the visual parent; ownership of the page does not pass to the window.
        page->setParentItem(m_window->contentItem());
        page->setSize(QSizeF(1280, 1400));
    }
    auto *state = page ? page->findChild<WhatsNewScreenState *>() : nullptr;
    if (!state || !QTest::qWaitFor([state] { return !state->busy(); }, 20000))
        return nullptr;
    settle();
    return page;
}

void TestWhatsNewScreen::saysWhyThereIsNoList_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonValue>("answer");
    // Holds the error code that errorText() turns into the expected message.
    QTest::addColumn<QString>("code"); // empty: no changelog

    // A 404 counts as "no changelog", not as a failure, although its body carries an error code.
    QTest::newRow("404") << 404 << QJsonValue(QJsonObject{{u"error"_s, u"not_found"_s}}) << QString();
    QTest::newRow("empty list") << 200 << QJsonValue(QJsonObject{{u"entries"_s, QJsonArray()}}) << QString();
    QTest::newRow("500") << 500 << QJsonValue(QJsonObject{{u"error"_s, u"boom"_s}}) << u"boom"_s;
    // The status is 200 but "entries" is a string instead of a list, which has to read as a
    // failure and not as an empty changelog.
    QTest::newRow("not a changelog") << 200 << QJsonValue(QJsonObject{{u"entries"_s, u"soon"_s}})
                                     << u"invalid_response"_s;
}

void TestWhatsNewScreen::saysWhyThereIsNoList()
{
    QFETCH(int, status);
    QFETCH(QJsonValue, answer);
    QFETCH(QString, code);

    m_bed->server().route("GET", "/api/changelog", Reply::json(answer, status));
    QQuickItem *page = openPage();
    QVERIFY(page);
    // Opening the page asks the server exactly once, also when the answer is an error.
    QCOMPARE(m_bed->server().count("GET", "/api/changelog"), 1);
    QQuickItem *message = fixtures::findItem(page, u"whatsNewMessage"_s);
    QVERIFY(message->isVisible());
    QCOMPARE(message->property("text").toString(),
             code.isEmpty() ? u"This server has no changelog yet."_s : errorText(L::of(), code));
    QVERIFY(!fixtures::findItem(page, u"whatsNewList"_s)->isVisible());
}

void TestWhatsNewScreen::cardsInTheServersOrder()
{
    // Read from the session instead of written out, so the first entry's "app-v" text matches the
    // running app whatever its version is.
    const QString running = m_bed->session().session().deviceProfile().version;
    // The versions run 2, 3, 1, which is neither rising nor falling, so sorting either way would
    // break the comparison below. The last entry has no flags, no app version and a date that does
    // not parse.
    const QJsonArray entries{
        QJsonObject{{u"version"_s, u"2.0.0"_s}, {u"appVersion"_s, u"app-v"_s + running}, {u"installed"_s, true},
                    {u"date"_s, u"2025-03-05T09:07:00Z"_s}},
        QJsonObject{{u"version"_s, u"3.0.0"_s}, {u"appVersion"_s, u"app-v9.9"_s}, {u"available"_s, true},
                    {u"preRelease"_s, true}},
        QJsonObject{{u"version"_s, u"1.0.0"_s}, {u"date"_s, u"spring"_s}},
    };
    m_bed->server().route("GET", "/api/changelog", Reply::json(QJsonObject{{u"entries"_s, entries}}));
    QQuickItem *page = openPage();
    QVERIFY(page);

    const QList<QQuickItem *> cards = itemsNamed(page, u"changelogCard"_s);
    QCOMPARE(cards.size(), 3);
    QStringList versions;
    for (QQuickItem *card : cards)
        versions.append(fixtures::findItem(card, u"changelogVersion"_s)->property("text").toString());
    QCOMPARE(versions, (QStringList{u"2.0.0"_s, u"3.0.0"_s, u"1.0.0"_s}));

    // Collects the visible badges in the fixed order of this list, so one joined string can state
    // both which badges show and which do not.
    const auto badges = [](QQuickItem *card) {
        QStringList shown;
        for (const char *name : {"badgeInstalled", "badgeAvailable", "badgeTest", "badgeThisApp"}) {
            if (fixtures::findItem(card, QString::fromLatin1(name))->isVisible())
                shown.append(QString::fromLatin1(name));
        }
        return shown.join(u',');
    };
    // The date as the short local date; none when it does not parse.
    QCOMPARE(fixtures::findItem(cards[0], u"changelogDate"_s)->property("text").toString(),
             shortDate(QDateTime(QDate(2025, 3, 5), QTime(9, 7), Qt::UTC), u"en"_s));
    QVERIFY(!fixtures::findItem(cards[2], u"changelogDate"_s)->isVisible());

    // "installed" gives the first badge and the matching app version the second. The next card's
    // app-v9.9 is another app version, so it gets no badgeThisApp.
    QCOMPARE(badges(cards[0]), u"badgeInstalled,badgeThisApp"_s);
    QCOMPARE(badges(cards[1]), u"badgeAvailable,badgeTest"_s);
    QCOMPARE(badges(cards[2]), QString());
    QCOMPARE(fixtures::findItem(cards[0], u"changelogApps"_s)->property("text").toString(),
             u"Apps: app-v"_s + running);
    QVERIFY(fixtures::findItem(cards[1], u"changelogApps"_s)->isVisible());
    QVERIFY(!fixtures::findItem(cards[2], u"changelogApps"_s)->isVisible());
}

void TestWhatsNewScreen::linesShowMarkupAsTypedAndLoadNothing()
{
    // The image lies on the fake server itself, so an attempt to load it would show up in the
    // request count.
    const QString image = m_bed->server().url(u"/probe.png"_s).toString();
    // The line mixes a tag, an entity that is already escaped and Markdown stars, to show that the
    // text is not taken as markup of any kind.
    const QJsonObject entry{
        {u"version"_s, u"2.0.0"_s},
        {u"languages"_s,
         QJsonObject{{u"en"_s, QJsonArray{QJsonObject{
                                   {u"title"_s, u"Fixes"_s},
                                   {u"items"_s, QJsonArray{u"<img src=\"%1\"> &amp; **bold**"_s.arg(image)}}}}}}}};
    // The second entry has only a version. It is there for the focus check at the end, which needs
    // two cards.
    m_bed->server().route("GET", "/api/changelog",
                          Reply::json(QJsonObject{{u"entries"_s, QJsonArray{entry, QJsonObject{{u"version"_s, u"1"_s}}}}}));
    // Declared before the page, so the page is destroyed first while its window still exists.
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> page
        = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/WhatsNewScreen.qml"_s), {}, window);
    QVERIFY(page);
    auto *state = page->findChild<WhatsNewScreenState *>();
    QTRY_COMPARE(state->entries().size(), 2);
    settle();
    // Forces a frame to be drawn, which gives an image in the line its chance to load before the
    // requests are counted.
    window->grabWindow();

    QQuickItem *line = fixtures::findItem(page.get(), u"changelogLine"_s);
    QVERIFY(line);
    const QString text = line->property("text").toString();
    // Each special character is escaped once: "<img" becomes "&lt;img" and the typed "&amp;"
    // becomes "&amp;amp;", which displays as "&amp;" again.
    QVERIFY2(text.contains(u"&lt;img src="_s) && text.contains(u"&amp;amp;"_s), qPrintable(text));
    QVERIFY2(!text.contains(u"<img"_s), qPrintable(text));
    // A request would arrive some time after drawing; without this pause the count of 0 could pass
    // too early.
    QTest::qWait(100);
    QCOMPARE(m_bed->server().count("GET", "/probe.png"), 0);

    // The first card takes the focus, the second does not.
    const QList<QQuickItem *> cards = itemsNamed(page.get(), u"changelogCard"_s);
    QCOMPARE(cards.size(), 2);
    // Focus may arrive after the cards are built, so this retries. Once it holds, the second card
    // can be checked at once.
    QTRY_VERIFY(cards[0]->hasActiveFocus());
    QVERIFY(!cards[1]->hasActiveFocus());
}

ORVELO_TEST_MAIN(TestWhatsNewScreen)
#include "test_whats_new_screen.moc"
