// The OK-key and menu-key logic of an element with a menu, driven with a
// manual timer, and the key sets it relies on.
#include "test_program.h"
#include "kit/focus/hold_tap.h"
#include "kit/focus/remote_keys.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

// Drives a HoldTap with key presses and a timer that moves when told to, then counts its tap and
// menu signals. The table in script_data feeds script(), which splits a row's text at spaces and
// turns each word into a key call, a wait or a change of visibility. The manual timer is handed
// over before the first key, so the edge between 549 and 550 ms is exact and long holds cost no
// real time. One case runs the default timer through the event loop instead. The key sets are
// checked on their own, without a HoldTap.
class TestHoldTap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A script is a list of steps:
    //   down / up          Enter pressed / released
    //   down2 / up2        keypad Enter pressed / released (a second OK key)
    //   select / selectUp  Select (the game controller's A) pressed / released
    //   repeat             a key repeat of Enter (press, then the release some
    //                      platforms send with every repeat)
    //   menu / menuRepeat / menuUp   the Context Menu key
    //   wait:N             N milliseconds pass
    //   hide               the element leaves the window
    void script_data()
    {
        QTest::addColumn<bool>("hasMenu");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("taps");
        QTest::addColumn<int>("menus");

        QTest::newRow("short press taps on release") << true << "down wait:100 up" << 1 << 0;
        // This row and the next pin the edge: at 549 ms the hold has not run out and the release
        // taps, while at 550 ms the menu opens inside the wait, with the key still down.
        QTest::newRow("released at 549 ms taps") << true << "down wait:549 up" << 1 << 0;
        QTest::newRow("held 550 ms opens the menu, release does nothing")
            << true << "down wait:550 up" << 0 << 1;
        // The waits add up to 6100 ms, over eleven times the hold, so a timer that started again
        // after firing would show as extra menus.
        QTest::newRow("held long opens the menu once") << true << "down wait:550 wait:550 wait:5000 up" << 0 << 1;
        QTest::newRow("nothing happens before the release") << true << "down wait:300" << 0 << 0;
        QTest::newRow("repeats do nothing") << true << "down repeat repeat repeat wait:200 up" << 1 << 0;
        // 300 + 250 is exactly 550 ms. Had the repeats restarted the hold, only 250 ms would have
        // passed at the release and it would tap.
        QTest::newRow("repeats do not keep the hold from running out")
            << true << "down wait:300 repeat repeat wait:250 up" << 0 << 1;
        // At the release 600 ms have passed since the first key-down but 300 since the second, so
        // it still counts as short.
        QTest::newRow("a second key-down restarts the hold")
            << true << "down wait:300 down2 wait:300 up2" << 1 << 0;
        // The menu comes 850 ms after the first key-down and 549 + 1 after the second. Both
        // releases follow it, and neither may add a tap.
        QTest::newRow("the restarted hold runs out 550 ms after the second key-down")
            << true << "down wait:300 down2 wait:549 wait:1 up2 up" << 0 << 1;
        QTest::newRow("Select is an OK key") << true << "select wait:10 selectUp" << 1 << 0;
        QTest::newRow("Select held opens the menu") << true << "select wait:550 selectUp" << 0 << 1;
        QTest::newRow("a release without a press does nothing") << true << "up up2" << 0 << 0;
        QTest::newRow("the menu key opens on key-down") << true << "menu" << 0 << 1;
        QTest::newRow("a held menu key opens once") << true << "menu menuRepeat menuRepeat menuUp" << 0 << 1;
        // Leaving the window drops the press altogether: the release that follows gives no tap
        // either.
        QTest::newRow("a hold that runs out while hidden opens nothing") << true << "down hide wait:600 up" << 0 << 0;
        QTest::newRow("two short presses tap twice") << true << "down up down wait:549 up" << 2 << 0;

        // With hasMenu false the script also expects false from every key call, so the element
        // leaves the keys to others, even after 600 ms.
        QTest::newRow("without a menu the keys pass") << false << "down wait:600 up menu menuUp" << 0 << 0;
    }

    void script()
    {
        QFETCH(bool, hasMenu);
        QFETCH(QString, script);
        QFETCH(int, taps);
        QFETCH(int, menus);

        // Declared before the HoldTap and so destroyed after it, because HoldTap stops its timer
        // when it goes.
        ManualHoldTimer timer;
        HoldTap hold;
        hold.setTimer(&timer);
        hold.setHasMenu(hasMenu);
        QSignalSpy tapSpy(&hold, &HoldTap::tap);
        QSignalSpy menuSpy(&hold, &HoldTap::menu);

        // The return value says whether the key was taken. A failed QCOMPARE leaves only the
        // lambda: the row is marked as failed, but its remaining steps still run.
        const auto press = [&](int key, bool repeat) {
            QCOMPARE(hold.keyPressed(key, repeat), hasMenu);
        };
        const auto release = [&](int key, bool repeat) {
            QCOMPARE(hold.keyReleased(key, repeat), hasMenu);
        };
        const QStringList steps = script.split(QLatin1Char(' '));
        for (const QString &step : steps) {
            if (step == QLatin1String("down")) press(Qt::Key_Return, false);
            else if (step == QLatin1String("up")) release(Qt::Key_Return, false);
            else if (step == QLatin1String("down2")) press(Qt::Key_Enter, false);
            else if (step == QLatin1String("up2")) release(Qt::Key_Enter, false);
            else if (step == QLatin1String("select")) press(Qt::Key_Select, false);
            else if (step == QLatin1String("selectUp")) release(Qt::Key_Select, false);
            else if (step == QLatin1String("repeat")) { release(Qt::Key_Return, true); press(Qt::Key_Return, true); }
            else if (step == QLatin1String("menu")) press(Qt::Key_Menu, false);
            else if (step == QLatin1String("menuRepeat")) press(Qt::Key_Menu, true);
            else if (step == QLatin1String("menuUp")) release(Qt::Key_Menu, false);
            else if (step == QLatin1String("hide")) hold.setShown(false);
            else if (step.startsWith(QLatin1String("wait:"))) timer.advance(step.mid(5).toInt());
            else QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
        QCOMPARE(tapSpy.count(), taps);
        QCOMPARE(menuSpy.count(), menus);
    }

    void otherKeysPass()
    {
        ManualHoldTimer timer;
        HoldTap hold;
        hold.setTimer(&timer);
        hold.setHasMenu(true);
        for (const int key : {int(Qt::Key_Space), int(Qt::Key_Left), int(Qt::Key_Tab), int(Qt::Key_Escape),
                              int(Qt::Key_Back), int(Qt::Key_A)}) {
            QVERIFY(!hold.keyPressed(key, false));
            QVERIFY(!hold.keyPressed(key, true));
            QVERIFY(!hold.keyReleased(key, false));
        }
        // A hold started by one of these keys would open the menu later with no OK key down.
        QVERIFY(!timer.isActive());
    }

    void timerStopsWithTheElement()
    {
        ManualHoldTimer timer;
        auto *hold = new HoldTap;
        hold->setTimer(&timer);
        hold->setHasMenu(true);
        QVERIFY(hold->keyPressed(Qt::Key_Return, false));
        QVERIFY(timer.isActive());
        delete hold;
        QVERIFY(!timer.isActive());
        timer.advance(1000); // nothing left to fire into
    }

    void realTimer()
    {
        // The default timer runs the hold interval; a short one keeps the
        // test fast.
        HoldTap hold;
        hold.setHasMenu(true);
        hold.setHoldInterval(20);
        QSignalSpy menuSpy(&hold, &HoldTap::menu);
        QVERIFY(hold.keyPressed(Qt::Key_Return, false));
        // 20000 is an upper limit: the wait ends as soon as the signal comes.
        QVERIFY(menuSpy.wait(20000));
        // The press ends when the hold runs out, not at the release, which is still taken below
        // but adds no signal.
        QVERIFY(!hold.okDown());
        QVERIFY(hold.keyReleased(Qt::Key_Return, false));
        QCOMPARE(menuSpy.count(), 1);
        // A fresh object shows the default; the 20 ms above belonged to the other one.
        QCOMPARE(HoldTap().holdInterval(), 550);
    }

    void keySets_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<bool>("back");

        QTest::newRow("Enter") << int(Qt::Key_Return) << true << false << false;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << false << false;
        QTest::newRow("Select") << int(Qt::Key_Select) << true << false << false;
        QTest::newRow("Space") << int(Qt::Key_Space) << false << false << false;
        QTest::newRow("Context Menu") << int(Qt::Key_Menu) << false << true << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false << false << true;
        QTest::newRow("Back") << int(Qt::Key_Back) << false << false << true;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << false << false << false;
    }

    void keySets()
    {
        QFETCH(int, key);
        QFETCH(bool, ok);
        QFETCH(bool, menu);
        QFETCH(bool, back);
        QCOMPARE(RemoteKeys::isOkKey(key), ok);
        // The list and the predicate state the same set twice, so a key added to one has to be
        // added to the other.
        QCOMPARE(RemoteKeys::okKeyList().contains(key), ok);
        QCOMPARE(RemoteKeys::isMenuKey(key), menu);
        // Only a key-down is a back key: never its release or a repeat.
        QCOMPARE(RemoteKeys::isBackKey(QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier)), back);
        QVERIFY(!RemoteKeys::isBackKey(QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier)));
        QVERIFY(!RemoteKeys::isBackKey(QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), true)));
    }
};

ORVELO_TEST_MAIN(TestHoldTap)
#include "test_hold_tap.moc"
