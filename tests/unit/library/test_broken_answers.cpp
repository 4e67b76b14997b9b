// Pages whose content comes in one answer, against a server whose answer
// breaks off in the middle of its body: each ends its spinner and shows
// the network message, and nothing escapes into the event loop (the strict
// launch handler fails the test on anything that does).
#include "test_program.h"
#include "core/net/api.h"
#include "library/item/item_screen_state.h"
#include "library/item/season_view_state.h"
#include "library/search_screen.h"
#include "fault_server.h"
#include "page_test_bed.h"

#include <QtTest>

using fixtures::FaultServer;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestBrokenAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void aBodyThatBreaksOffShowsTheNetworkMessage_data();
    void aBodyThatBreaksOffShowsTheNetworkMessage();

private:
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    QString m_base;
};

void TestBrokenAnswers::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    m_base = m_bed->session().api()->base();
}

void TestBrokenAnswers::cleanup()
{
    m_bed->session().api()->setBase(m_base);
    fixtures::PageTestBed::popAll();
}

void TestBrokenAnswers::aBodyThatBreaksOffShowsTheNetworkMessage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<FaultServer::Mode>("mode");
    for (const QString &page : {u"search"_s, u"item without a hero card"_s, u"season view"_s}) {
        QTest::addRow("%s, closed mid-body", qPrintable(page)) << page << FaultServer::Mode::CloseMidBody;
        QTest::addRow("%s, reset mid-body", qPrintable(page)) << page << FaultServer::Mode::ResetMidBody;
    }
}

void TestBrokenAnswers::aBodyThatBreaksOffShowsTheNetworkMessage()
{
    QFETCH(QString, page);
    QFETCH(FaultServer::Mode, mode);
    FaultServer server(mode);
    server.setResetAfter(8);
    QVERIFY(server.listen());
    m_bed->session().api()->setBase(server.baseUrl().toString());

    if (page == u"search"_s) {
        SearchScreenState search;
        search.setSearchDelay(1h);
        search.setText(u"heat"_s);
        search.submit();
        QVERIFY(search.busy());
        QTRY_VERIFY(!search.busy());
        QCOMPARE(search.error(), u"network"_s);
    } else if (page == u"item without a hero card"_s) {
        ItemScreenState item;
        item.setItemId(u"m1"_s);
        item.start();
        QCOMPARE(item.body(), u"busy"_s);
        QTRY_COMPARE(item.body(), u"error"_s);
        QCOMPARE(item.error(), u"network"_s);
        QCOMPARE(item.errorMessage(), u"Can't reach the server. Check the address and your network."_s);
        // The rows' requests broke off too: they stay out, silently.
        QTRY_VERIFY(server.connectionCount() >= 3);
        QTest::qWait(100);
    } else {
        SeasonViewState season;
        season.setSeasonId(u"se1"_s);
        season.start();
        QTRY_COMPARE(season.error(), u"network"_s);
        QVERIFY(!season.loaded());
    }
}

ORVELO_TEST_MAIN(TestBrokenAnswers)
#include "test_broken_answers.moc"
