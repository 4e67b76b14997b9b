// FocusGroup: its implicit size follows its children, and destroying a
// group with focusable children (the focused one among them) reaches no
// code of the group once its own destructor has run.
#include "test_program.h"
#include "kit/focus/focus_group.h"
#include "main/app_main.h"
#include "page_test_bed.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A group of three focusable elements in a row, "e0" to "e2"; with `nested`
// they stand in an inner group "inner".
const char *groupQml(bool nested)
{
    return nested ? R"(
import QtQuick
import Orvelo.Kit as Kit
Kit.FocusGroup {
    Kit.FocusGroup {
        objectName: "inner"
        Row {
            spacing: 20
            Repeater {
                model: 3
                Item { objectName: "e" + index; width: 100; height: 40; activeFocusOnTab: true }
            }
        }
    }
})"
                  : R"(
import QtQuick
import Orvelo.Kit as Kit
Kit.FocusGroup {
    Item { objectName: "e0"; x: 0; width: 100; height: 40; activeFocusOnTab: true }
    Item { objectName: "e1"; x: 120; width: 100; height: 40; activeFocusOnTab: true }
    Item { objectName: "e2"; x: 240; width: 100; height: 40; activeFocusOnTab: true }
})";
}

} // namespace

class TestFocusGroup : public QObject
{
    Q_OBJECT

private:
    QQmlEngine m_engine;

    QQuickItem *makeGroup(bool nested, QQuickItem *parent)
    {
        QQmlComponent component(&m_engine);
        component.setData(groupQml(nested), QUrl());
        auto *group = qobject_cast<QQuickItem *>(component.create());
        if (!group) {
            qWarning() << component.errors();
            return nullptr;
        }
        group->setParentItem(parent);
        return group;
    }

private Q_SLOTS:
    void initTestCase() { registerOrveloQml(&m_engine); }

    void implicitSizeFollowsChildren()
    {
        QQuickWindow window;
        std::unique_ptr<QQuickItem> group(makeGroup(false, window.contentItem()));
        QVERIFY(group);
        QCOMPARE(group->implicitWidth(), 340.0);
        QCOMPARE(group->implicitHeight(), 40.0);
        group->findChild<QQuickItem *>(u"e1"_s)->setY(60);
        QCOMPARE(group->implicitHeight(), 100.0);
    }

    void destroyWithChildren_data()
    {
        QTest::addColumn<int>("focused"); // index of the focused element, -1 for none
        QTest::addColumn<bool>("nested");
        QTest::newRow("focused first") << 0 << false;
        QTest::newRow("focused last") << 2 << false;
        QTest::newRow("no focus") << -1 << false;
        QTest::newRow("no focus, inner group") << -1 << true;
        QTest::newRow("focused, inner group") << 1 << true;
    }

    void destroyWithChildren()
    {
        QFETCH(int, focused);
        QFETCH(bool, nested);
        QQuickWindow window;
        window.resize(400, 300);
        QQuickItem outside(window.contentItem());
        outside.setY(200);
        outside.setSize(QSizeF(100, 40));
        outside.setActiveFocusOnTab(true);
        QQuickItem *group = makeGroup(nested, window.contentItem());
        QVERIFY(group);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));

        QList<QPointer<QQuickItem>> elements;
        for (int i = 0; i < 3; ++i)
            elements << fixtures::findItem(group, u"e"_s + QString::number(i));
        for (const auto &item : std::as_const(elements))
            QVERIFY(item);
        if (focused >= 0) {
            elements[focused]->forceActiveFocus();
            QCOMPARE(window.activeFocusItem(), elements[focused].data());
        }

        // As the base class lets the children go, the group must no longer
        // follow them: its own code has been destroyed by then (a sanitized
        // build reports the call itself; here it shows as a late resize).
        QSignalSpy width(group, &QQuickItem::implicitWidthChanged);
        QSignalSpy height(group, &QQuickItem::implicitHeightChanged);
        std::optional<QSignalSpy> innerWidth;
        if (nested)
            innerWidth.emplace(fixtures::findItem(group, u"inner"_s), &QQuickItem::implicitWidthChanged);
        delete group;

        QCOMPARE(width.count(), 0);
        QCOMPARE(height.count(), 0);
        if (innerWidth)
            QCOMPARE(innerWidth->count(), 0);
        for (const auto &item : std::as_const(elements))
            QVERIFY(item.isNull());
        // The window's focus chain holds nothing of the group.
        outside.forceActiveFocus();
        QCOMPARE(window.activeFocusItem(), &outside);
    }
};

ORVELO_TEST_MAIN(TestFocusGroup)
#include "test_focus_group.moc"
