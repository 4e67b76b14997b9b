/*
 * Ties the life of the UI engine to that of the native window. The creation hook starts the engine
 * at the client area's size, and m_controller then owns it until the destruction hook or the
 * destructor lets it go. While a controller is held, messages pass through the engine before they
 * reach Win32Window.
 */
#include "engine_window.h"

#include "native_plugins.h"

#include <utility>
#include <vector>

namespace orvelo::host {

EngineWindow::EngineWindow(EngineProject project)
    : m_project(std::move(project))
{
}

EngineWindow::~EngineWindow()
{
    // Once the base destructor runs, its hook call reaches Win32Window's empty version and no
    // longer the override here.
    m_controller.reset();
}

EngineWindow::ViewController EngineWindow::startEngine(int width, int height) const
{
    // The pointers borrow from m_project's strings, and the array itself lives only until this
    // function returns.
    std::vector<const char *> arguments;
    arguments.reserve(m_project.entryArguments.size());
    for (const std::string &argument : m_project.entryArguments)
        arguments.push_back(argument.c_str());
    OrveloEngineProperties properties{};
    properties.structSize = sizeof(properties);
    properties.assetsPath = m_project.assetsPath.c_str();
    properties.icuDataPath = m_project.icuDataPath.c_str();
    properties.applicationLibraryPath = m_project.applicationLibraryPath.c_str();
    properties.argumentCount = static_cast<int>(arguments.size());
    properties.arguments = arguments.data();
    return ViewController(OrveloViewControllerCreate(width, height, &properties));
}

bool EngineWindow::onHostWindowCreated()
{
    if (!Win32Window::onHostWindowCreated())
        return false;

    const RECT area = hostClientArea();
    // Any earlier controller is released once the new one stands.
    m_controller = startEngine(area.right - area.left, area.bottom - area.top);
    if (!m_controller)
        return false;
    const OrveloEngineRef engine = OrveloViewControllerGetEngine(m_controller.get());
    const OrveloViewRef view = OrveloViewControllerGetView(m_controller.get());
    // On failure the controller stays held; the destruction hook or the destructor releases it.
    if (!engine || !view)
        return false;

    registerNativePlugins(engine);
    attachContent(static_cast<HWND>(OrveloViewGetNativeWindow(view)));
    // Hidden until the application has drawn its first frame.
    OrveloEngineSetNextFrameCallback(
        engine, [](void *self) { static_cast<EngineWindow *>(self)->showHostWindow(); }, this);
    // The window appears only from the frame callback, so a frame is requested here, after the
    // callback is set.
    OrveloViewControllerForceRedraw(m_controller.get());
    return true;
}

void EngineWindow::onHostWindowDestroyed()
{
    // May run twice for one window, from destroyHostWindow and again from WM_DESTROY; the second
    // reset finds null and does nothing.
    m_controller.reset();
    Win32Window::onHostWindowDestroyed();
}

LRESULT EngineWindow::routeWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Messages sent during creation arrive before there is a controller and go straight to the
    // base class.
    if (m_controller) {
        intptr_t result = 0;
        if (OrveloViewControllerHandleTopLevelWindowProc(m_controller.get(), window, message, wparam, lparam,
                                                         &result))
            return result;
    }
    if (message == WM_FONTCHANGE && m_controller)
        OrveloEngineReloadSystemFonts(OrveloViewControllerGetEngine(m_controller.get()));
    return Win32Window::routeWindowMessage(window, message, wparam, lparam);
}

} // namespace orvelo::host
