// Dialogs of one flow, one after another, in a window with the dialog host
// and the focus model: the dialog that opens as the one before it answers
// takes the focus and keeps it when the first one has closed, so its keys
// work from the keyboard (the block page's extra time, for one).
#include "test_program.h"
#include "core/nav/dialog_service.h"
#include "kit/focus/focus_navigator.h"
#include "shell/profiles/profiles_screen.h"
#include "page_test_bed.h"
#include "task_wait.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<void> acceptAnyPin(QString)
{
    co_return;
}

// A sheet, then the next dialog of `kind`.
QCoro::Task<void> twoSteps(QString kind)
{
    const QStringList options{u"Go on"_s};
    const std::optional<int> chosen = co_await DialogService::instance()->sheet(u"First"_s, options);
    if (!chosen)
        co_return;
    if (kind == u"question"_s)
        co_await DialogService::instance()->question(u"Sure?"_s, u"Really."_s, u"Yes"_s, u"No"_s);
    else if (kind == u"text"_s)
        co_await DialogService::instance()->textInput(u"Name"_s, u"Name"_s, QString(), u"Save"_s, u"Cancel"_s);
    else
        co_await ProfilesScreenState::askPin(u"p1"_s, u"Code"_s, acceptAnyPin);
}

} // namespace

class TestDialogSteps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void theNextDialogKeepsTheFocus_data();
    void theNextDialogKeepsTheFocus();

private:
    QQuickItem *find(const QString &name) const { return fixtures::findItem(m_window->contentItem(), name); }

    std::unique_ptr<fixtures::PageTestBed> m_bed;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_opener;
    std::unique_ptr<QQuickItem> m_host;
};

void TestDialogSteps::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(900, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), 20000));
    FocusNavigator::instance().install(m_window.get());
    QQmlComponent opener(&m_bed->engine());
    opener.setData("import QtQuick\nItem { objectName: \"opener\"; width: 100; height: 40; activeFocusOnTab: true }",
                   QUrl(u"qrc:/test/Opener.qml"_s));
    m_opener.reset(qobject_cast<QQuickItem *>(opener.create()));
    QVERIFY(m_opener);
    m_opener->setParentItem(m_window->contentItem());
    QQmlComponent host(&m_bed->engine(), QUrl(u"qrc:/Orvelo/DialogHost.qml"_s));
    m_host.reset(qobject_cast<QQuickItem *>(host.create()));
    QVERIFY2(m_host, qPrintable(host.errorString()));
    m_host->setParentItem(m_window->contentItem());
    m_window->requestActivate();
}

void TestDialogSteps::cleanup()
{
    DialogService::instance()->dismissAll();
    // Their closing transitions end before the next case opens dialogs.
    QTRY_VERIFY(!m_host->property("newest").value<QObject *>());
}

void TestDialogSteps::theNextDialogKeepsTheFocus_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("focused"); // the next dialog's element that has the focus
    QTest::newRow("a question") << u"question"_s << u"questionDecline"_s;
    QTest::newRow("a text input") << u"text"_s << u"textInputField"_s;
    QTest::newRow("a PIN pad") << u"profilePin"_s << u"pinKey-1"_s;
}

void TestDialogSteps::theNextDialogKeepsTheFocus()
{
    QFETCH(QString, kind);
    QFETCH(QString, focused);
    m_opener->forceActiveFocus();
    auto flow = fixtures::track(twoSteps(kind));
    QTRY_VERIFY(find(u"sheetOption-0"_s) && find(u"sheetOption-0"_s)->hasActiveFocus());
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QTRY_VERIFY(find(focused) && find(focused)->hasActiveFocus());
    // The sheet has closed by now (its closing transition is over).
    QTRY_VERIFY(!find(u"sheetOption-0"_s));
    QTest::qWait(200);
    QVERIFY(find(focused)->hasActiveFocus());
    QVERIFY(!m_opener->hasActiveFocus());
    QVERIFY(!flow->done);
    if (kind == u"profilePin"_s) {
        // Typed digits reach the pad.
        QTest::keyClick(m_window.get(), Qt::Key_7);
        auto *dots = find(u"pinDots"_s);
        QVERIFY(dots);
        int filled = 0;
        for (QQuickItem *dot : dots->childItems()) {
            if (QQuickItem *inner = fixtures::findItem(dot, u"pinDot"_s); inner && inner->property("filled").toBool())
                ++filled;
        }
        QCOMPARE(filled, 1);
    }
}

ORVELO_TEST_MAIN(TestDialogSteps)
#include "test_dialog_steps.moc"
