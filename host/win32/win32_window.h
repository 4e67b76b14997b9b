#pragma once

#include <windows.h>

#include <string>

namespace orvelo::host {

// A top-level window of the host's own class: owns the native window, routes
// its messages to the object and keeps one child content window filling
// the client area. The class is registered by the first creation and
// unregistered when the last host window object is gone.
class Win32Window
{
public:
    struct Point
    {
        int x = 0;
        int y = 0;
    };
    struct Size
    {
        int width = 0;
        int height = 0;
    };

    Win32Window();
    virtual ~Win32Window();

    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window, hidden, at `origin` with `size` (both in units of
    // 96 DPI, scaled for the monitor nearest to the origin) and runs the
    // creation hook. False when the window could not be created or the hook
    // failed.
    bool createHostWindow(const std::wstring &title, const Point &origin, const Size &size);
    void destroyHostWindow();

    RECT hostClientArea() const;
    // Makes `content` the child window that fills the client area and has
    // the keyboard focus.
    void attachContent(HWND content);
    // Closing the window then posts the quit message.
    void quitWhenClosed(bool quit);
    void showHostWindow();

    HWND hostWindow() const;

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

protected:
    // The virtual operations, in this order (their slot order).
    virtual LRESULT routeWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool onHostWindowCreated();
    virtual void onHostWindowDestroyed();

private:
    static void registerWindowClass();
    static void unregisterWindowClass();

    HWND m_window = nullptr;
    HWND m_content = nullptr;
    bool m_quitWhenClosed = false;
};

} // namespace orvelo::host
