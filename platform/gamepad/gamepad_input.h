#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>

class QWindow;

namespace orvelo {

// Game controllers for the remote-control model: Qt has no game-controller
// input, so this layer reads SDL2's game-controller API and posts the keys
// the buttons stand for into the window, where they reach the same handlers
// as a keyboard's: button A is the Select key (an OK key) and button Y the
// Context Menu key (a menu key), each as a key press on the button's press
// and a key release on its release. Other buttons and the sticks post
// nothing.
//
// SDL is opened when the layer starts (the program does not link it),
// initialised with its game-controller subsystem only (no signal handlers)
// and polled from a timer on the GUI thread: every 16 ms while a
// controller is attached, else every 500 ms to notice one being plugged in.
// Without a controller it posts nothing; when SDL is missing or cannot
// start, nothing runs at all.
class GamepadInput : public QObject
{
    Q_OBJECT

public:
    using WindowProvider = std::function<QWindow *()>;

    static constexpr int activeInterval = 16;
    static constexpr int idleInterval = 500;

    explicit GamepadInput(WindowProvider window, QObject *parent = nullptr);
    ~GamepadInput() override;

    // Opens and starts SDL and the polling; false when SDL is missing or its
    // game-controller subsystem cannot start.
    bool start();
    bool running() const { return m_started; }

    // The key a controller button (an SDL_GameControllerButton) stands
    // for, or 0 for none.
    static int keyFor(int button);

    // A button of controller `controller` went down or up: posts its key to
    // the window. A press is posted only while the window is active; the
    // release of a posted press is always posted.
    void buttonChanged(int controller, int button, bool pressed);

    // Reads what SDL has queued (the timer calls it).
    void poll();

private:
    void releaseAll(int controller);

    WindowProvider m_window;
    QTimer m_timer;
    bool m_started = false;
    QHash<int, void *> m_controllers;   // instance id -> SDL_GameController*
    QHash<quint64, int> m_down;         // (controller, button) -> posted key
};

} // namespace orvelo
