/*
 * Turns game-controller button events into Qt key events posted to a window. start() loads the SDL
 * functions through sdl(), initialises SDL and starts the timer; on a tick poll() drains SDL's
 * queue, keeps the table of open controllers and hands button events to buttonChanged(). Posted
 * presses are remembered in m_down until their release, so a release without a posted press is
 * dropped. The destructor closes down SDL only if start() had succeeded.
 */
#include "gamepad_input.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLibrary>
#include <QWindow>
#include <SDL.h>

namespace orvelo {

namespace {

// The SDL functions the layer calls. The program does not link SDL: it
// and the thirty libraries it brings (audio, Wayland) are opened when the
// layer starts, after the first frame, not at every start-up.
struct Sdl
{
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_Init) init = nullptr;
    decltype(&SDL_Quit) quit = nullptr;
    decltype(&SDL_PollEvent) pollEvent = nullptr;
    decltype(&SDL_GameControllerOpen) open = nullptr;
    decltype(&SDL_GameControllerClose) close = nullptr;
    decltype(&SDL_GameControllerGetJoystick) joystick = nullptr;
    decltype(&SDL_JoystickInstanceID) instanceId = nullptr;
};

// Opens SDL once; null when the library or one of its functions is
// missing.
const Sdl *sdl()
{
    // The outcome of the single attempt is kept, null included: a library that failed to load is
    // not tried again by a later start().
    static const Sdl *const loaded = []() -> const Sdl * {
        // The second argument is the major version number: on Linux the file looked for is
        // libSDL2-2.0.so.0.
        static QLibrary library(QStringLiteral("SDL2-2.0"), 0);
        if (!library.load())
            return nullptr;
        static Sdl functions;
        const auto resolve = [](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
            return function != nullptr;
        };
        // The chain stops at the first name that is missing, and callers then get null instead of
        // a table with null pointers in it.
        const bool complete = resolve(functions.setHint, "SDL_SetHint") && resolve(functions.init, "SDL_Init")
                              && resolve(functions.quit, "SDL_Quit") && resolve(functions.pollEvent, "SDL_PollEvent")
                              && resolve(functions.open, "SDL_GameControllerOpen")
                              && resolve(functions.close, "SDL_GameControllerClose")
                              && resolve(functions.joystick, "SDL_GameControllerGetJoystick")
                              && resolve(functions.instanceId, "SDL_JoystickInstanceID");
        return complete ? &functions : nullptr;
    }();
    return loaded;
}

// Packs both numbers into one hash key with the controller in the upper half: controller 2 and
// button 1 give 0x0000000200000001. Going through quint32 keeps the sign of a negative number out
// of the other half.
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
    // Controllers are closed while SDL still runs; SDL_Quit comes last.
    for (void *controller : std::as_const(m_controllers))
        sdl()->close(static_cast<SDL_GameController *>(controller));
    sdl()->quit();
}

bool GamepadInput::start()
{
    if (m_started)
        return true;
    const Sdl *api = sdl();
    if (!api)
        return false;
    // The process keeps its own signal handling.
    api->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // There is no SDL window to have the focus; whether the buttons count
    // is decided by the Qt window's activity.
    api->setHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (api->init(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    // Set once SDL_Init has succeeded, because poll() and the destructor take it as proof that
    // sdl() is not null.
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
        // A press dropped here leaves no entry in m_down, so its later release is dropped as well.
        if (!window || !window->isActive())
            return;
        m_down.insert(slot(controller, button), key);
        // The event queue takes ownership of the event, hence the plain new.
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        return;
    }
    // The entry is removed even when there is no window to post to. Window activity is not tested
    // here: a key pressed before the window lost its focus must still be let go.
    if (!m_down.remove(slot(controller, button)) || !window)
        return;
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

void GamepadInput::releaseAll(int controller)
{
    // A copy of the keys, since buttonChanged() removes entries from m_down during the loop.
    const QList<quint64> held = m_down.keys();
    for (const quint64 s : held) {
        if (int(s >> 32) == controller)
            buttonChanged(controller, int(s & 0xffffffffu), false);
    }
}

void GamepadInput::poll()
{
    // poll() is public and may be called before start(), when there may be no SDL functions to
    // call.
    if (!m_started)
        return;
    const Sdl *api = sdl();
    SDL_Event event;
    while (api->pollEvent(&event)) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // In an added event "which" is a device index, while the removed and button events
            // carry the instance id, so the table is keyed by the latter.
            if (SDL_GameController *controller = api->open(event.cdevice.which)) {
                const int id = api->instanceId(api->joystick(controller));
                // Opening a controller that is open already raises SDL's reference count; closing
                // it gives that extra reference back.
                if (m_controllers.contains(id))
                    api->close(controller);
                else
                    m_controllers.insert(id, controller);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Keys still held on the unplugged controller are released first, or the window would
            // go on seeing them as down.
            releaseAll(event.cdevice.which);
            if (void *controller = m_controllers.take(event.cdevice.which))
                api->close(static_cast<SDL_GameController *>(controller));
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
