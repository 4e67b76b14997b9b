// The game-controller layer: which buttons stand for which keys and how
// their presses and releases reach the window.
#include "test_program.h"
#include "gamepad/gamepad_input.h"

#include <QKeyEvent>
#include <QWindow>
#include <QtTest>
#include <SDL.h>

namespace {

// A window that records the key events it gets.
class KeyWindow : public QWindow
{
public:
    // Type and key code of each press and release, in arrival order, so a test can compare the
    // whole history at once.
    QList<QPair<QEvent::Type, int>> keys;

protected:
    bool event(QEvent *event) override
    {
        // The type check is what makes the cast to QKeyEvent valid. Recording does not consume the
        // event: it still goes on to QWindow.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            keys.append({event->type(), static_cast<QKeyEvent *>(event)->key()});
        return QWindow::event(event);
    }
};

} // namespace

// Most tests feed buttonChanged() directly, so they need no controller attached; the last one goes
// through start() and poll() instead.
class TestGamepad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttonKeys_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("A is Select") << int(SDL_CONTROLLER_BUTTON_A) << int(Qt::Key_Select);
        QTest::newRow("Y is Context Menu") << int(SDL_CONTROLLER_BUTTON_Y) << int(Qt::Key_Menu);
        // A key of 0 means that the button stands for no key.
        QTest::newRow("B") << int(SDL_CONTROLLER_BUTTON_B) << 0;
        QTest::newRow("X") << int(SDL_CONTROLLER_BUTTON_X) << 0;
        QTest::newRow("Start") << int(SDL_CONTROLLER_BUTTON_START) << 0;
        QTest::newRow("D-pad up") << int(SDL_CONTROLLER_BUTTON_DPAD_UP) << 0;
    }

    void buttonKeys()
    {
        QFETCH(int, button);
        QFETCH(int, key);
        QCOMPARE(orvelo::GamepadInput::keyFor(button), key);
    }

    void pressAndReleaseReachTheWindow()
    {
        KeyWindow window;
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window, 20000));
        // The lambda holds a reference to the window, so the window is declared first and thereby
        // destroyed after the input.
        orvelo::GamepadInput input([&window]() -> QWindow * { return &window; });

        input.buttonChanged(0, SDL_CONTROLLER_BUTTON_A, true);
        input.buttonChanged(0, SDL_CONTROLLER_BUTTON_A, false);
        // A second controller id, with B pressed while Y is held: B must neither add an event nor
        // disturb the release of Y.
        input.buttonChanged(1, SDL_CONTROLLER_BUTTON_Y, true);
        input.buttonChanged(1, SDL_CONTROLLER_BUTTON_B, true); // no key
        input.buttonChanged(1, SDL_CONTROLLER_BUTTON_Y, false);
        // The events arrive through the event loop, so this keeps it running until they are there.
        // Five changes give four events, as B has no key.
        QTRY_COMPARE(window.keys.size(), 4);
        const QList<QPair<QEvent::Type, int>> expected = {{QEvent::KeyPress, Qt::Key_Select},
                                                          {QEvent::KeyRelease, Qt::Key_Select},
                                                          {QEvent::KeyPress, Qt::Key_Menu},
                                                          {QEvent::KeyRelease, Qt::Key_Menu}};
        QCOMPARE(window.keys, expected);
    }

    void pressesNeedAnActiveWindow()
    {
        // This window holds the activation, so the application has an active window that is not
        // the target.
        KeyWindow active;
        active.show();
        active.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&active, 20000));
        KeyWindow target; // never shown, so never active
        orvelo::GamepadInput input([&target]() -> QWindow * { return &target; });
        input.buttonChanged(0, SDL_CONTROLLER_BUTTON_A, true);
        input.buttonChanged(0, SDL_CONTROLLER_BUTTON_A, false);
        // Delivers whatever was posted; without it the list would be empty even if the press had
        // been sent.
        QCoreApplication::processEvents();
        QVERIFY(target.keys.isEmpty());

        // A press that was posted always gets its release, even when the
        // window lost the activation in between.
        KeyWindow window;
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window, 20000));
        orvelo::GamepadInput second([&window]() -> QWindow * { return &window; });
        second.buttonChanged(0, SDL_CONTROLLER_BUTTON_Y, true);
        // Takes the activation away from the first window. Waiting for it makes sure that the
        // release below meets an inactive window.
        active.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&active, 20000));
        second.buttonChanged(0, SDL_CONTROLLER_BUTTON_Y, false);
        QTRY_COMPARE(window.keys.size(), 2);
        QCOMPARE(window.keys.last(), qMakePair(QEvent::KeyRelease, int(Qt::Key_Menu)));
    }

    void withoutControllersNothingHappens()
    {
        KeyWindow window;
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window, 20000));
        orvelo::GamepadInput input([&window]() -> QWindow * { return &window; });
        // SDL may or may not start here; either way no key arrives.
        input.start();
        input.poll();
        input.poll();
        // Lets any key posted by the polls arrive before the list is checked.
        QCoreApplication::processEvents();
        QVERIFY(window.keys.isEmpty());
    }
};

ORVELO_TEST_MAIN(TestGamepad)
#include "test_gamepad.moc"
