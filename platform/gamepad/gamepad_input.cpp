#include "gamepad_input.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>
#include <SDL.h>

namespace orvelo {

namespace {

quint64 slot(int controller, int button)
{
    return (quint64(quint32(controller)) << 32) | quint32(button);
}

} // namespace

GamepadInput::GamepadInput(WindowProvider window, QObject *parent)
    : QObject(parent), m_window(std::move(window))
{
    connect(&m_timer, &QTimer::timeout, this, &GamepadInput::poll);
}

GamepadInput::~GamepadInput()
{
    if (!m_started)
        return;
    for (void *controller : std::as_const(m_controllers))
        SDL_GameControllerClose(static_cast<SDL_GameController *>(controller));
    SDL_Quit();
}

bool GamepadInput::start()
{
    if (m_started)
        return true;
    // The process keeps its own signal handling.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // There is no SDL window to have the focus; whether the buttons count
    // is decided by the Qt window's activity.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    m_started = true;
    m_timer.start(idleInterval);
    return true;
}

int GamepadInput::keyFor(int button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return Qt::Key_Select;
    case SDL_CONTROLLER_BUTTON_Y: return Qt::Key_Menu;
    default: return 0;
    }
}

void GamepadInput::buttonChanged(int controller, int button, bool pressed)
{
    const int key = keyFor(button);
    if (!key)
        return;
    QWindow *window = m_window ? m_window() : nullptr;
    if (pressed) {
        if (!window || !window->isActive())
            return;
        m_down.insert(slot(controller, button), key);
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        return;
    }
    if (!m_down.remove(slot(controller, button)) || !window)
        return;
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

void GamepadInput::releaseAll(int controller)
{
    const QList<quint64> held = m_down.keys();
    for (const quint64 s : held) {
        if (int(s >> 32) == controller)
            buttonChanged(controller, int(s & 0xffffffffu), false);
    }
}

void GamepadInput::poll()
{
    if (!m_started)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController *controller = SDL_GameControllerOpen(event.cdevice.which)) {
                const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                if (m_controllers.contains(id))
                    SDL_GameControllerClose(controller);
                else
                    m_controllers.insert(id, controller);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            releaseAll(event.cdevice.which);
            if (void *controller = m_controllers.take(event.cdevice.which))
                SDL_GameControllerClose(static_cast<SDL_GameController *>(controller));
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            buttonChanged(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
        }
    }
    const int interval = m_controllers.isEmpty() ? idleInterval : activeInterval;
    if (m_timer.interval() != interval)
        m_timer.setInterval(interval);
}

} // namespace orvelo
