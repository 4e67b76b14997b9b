// Scrolling a view to a focused element while an earlier scroll is still
// under way, with animation time moved by the test.
#include "test_program.h"
#include "kit/focus/scroll_into_view.h"
#include "manual_animation_driver.h"
#include "page_test_bed.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A 500 wide horizontal view over twenty elements "e0" to "e19", 100 wide
// each: the first three centred, and the last three, leave it at its ends.
const char *rowQml = R"(
import QtQuick
Flickable {
    width: 500; height: 100
    contentWidth: 2000; contentHeight: 100
    flickableDirection: Flickable.HorizontalFlick
    Row {
        Repeater {
            model: 20
            Item { objectName: "e" + index; width: 100; height: 100 }
        }
    }
}
)";

} // namespace

class TestScrollIntoView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One clock for every case: animation time never runs backwards.
    void initTestCase() { m_driver.install(); }
    void cleanupTestCase() { m_driver.uninstall(); }

    // A key that comes in the last moments of a scroll toward the place it
    // needs (its element's scroll, or one that ends there too) leaves the
    // view exactly there, not the scroll's last fraction of a pixel short.
    void aScrollCaughtAtItsEndEndsOnTheTarget_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<qreal>("target");
        QTest::newRow("the start, the same element again") << u"e0"_s << u"e0"_s << 0.0;
        QTest::newRow("the start, reached by its neighbour's scroll") << u"e2"_s << u"e0"_s << 0.0;
        QTest::newRow("the end") << u"e17"_s << u"e19"_s << 1500.0;
        QTest::newRow("the middle") << u"e10"_s << u"e10"_s << 800.0;
    }

    void aScrollCaughtAtItsEndEndsOnTheTarget()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(qreal, target);

        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(rowQml, QUrl(u"qrc:/ScrollRow.qml"_s));
        std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(view, qPrintable(component.errorString()));
        QQuickItem *from = fixtures::findItem(view.get(), first);
        QQuickItem *to = fixtures::findItem(view.get(), second);
        QVERIFY(from && to);

        // Far from the target, so that the scroll is long and its end slow.
        const qreal away = target < 1000 ? 1500 : 0;
        view->setProperty("contentX", away);
        bringIntoView(from, 200, true);
        // The clock moves a millisecond at a time until the scroll is in
        // its last half pixel.
        auto contentX = [&] { return view->property("contentX").toReal(); };
        for (int ms = 0; ms < 1000 && std::abs(contentX() - target) >= 0.5; ++ms) {
            QCoreApplication::processEvents(); // the scroll's timer starts
            m_driver.step(1);
        }
        const qreal near = contentX();
        QVERIFY2(near != target && std::abs(near - target) < 0.5, qPrintable(QString::number(near)));

        bringIntoView(to, 200, true);
        QCOMPARE(view->property("contentX").toReal(), target);
        m_driver.step(500);
        QCOMPARE(view->property("contentX").toReal(), target);
    }

private:
    fixtures::ManualAnimationDriver m_driver;
};

ORVELO_TEST_MAIN(TestScrollIntoView)
#include "test_scroll_into_view.moc"
