#pragma once

#include "engine_project.h"
#include "win32_window.h"

#include <engine/engine_c.h>

#include <memory>
#include <type_traits>

namespace orvelo::host {

// The host window that runs the UI engine: its creation hook starts the
// engine with the project, registers the native plug-ins, attaches the
// engine's view as the content and shows the window after the first frame.
// The engine sees every message of the window first.
class EngineWindow final : public Win32Window
{
public:
    explicit EngineWindow(EngineProject project);
    ~EngineWindow() override;

protected:
    LRESULT routeWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool onHostWindowCreated() override;
    void onHostWindowDestroyed() override;

private:
    struct ControllerRelease
    {
        void operator()(OrveloViewControllerRef controller) const { OrveloViewControllerDestroy(controller); }
    };
    using ViewController = std::unique_ptr<std::remove_pointer_t<OrveloViewControllerRef>, ControllerRelease>;

    ViewController startEngine(int width, int height) const;

    EngineProject m_project;
    ViewController m_controller;
};

} // namespace orvelo::host
