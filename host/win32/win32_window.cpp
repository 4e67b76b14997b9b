/*
 * Creates a native window and binds it to its C++ object. CreateWindowExW carries the object's
 * pointer to WM_NCCREATE, which stores it in the window's user data; later messages are routed
 * from there to the virtual handler. Destruction can begin with destroyHostWindow or with the
 * system's WM_DESTROY, and both run the destruction hook. A count of live objects, shared by all
 * host windows, decides when the window class is unregistered.
 */
#include "win32_window.h"

#include "title_bar_theme.h"
#include "window_geometry.h"

#include <engine/engine_c.h>

namespace orvelo::host {

namespace {

constexpr wchar_t windowClassName[] = L"OrveloHostWindow";
constexpr WORD programIconId = 101;

// Counts objects, not open windows. Neither static is locked, so host windows belong on one
// thread.
int liveWindows = 0;
bool windowClassRegistered = false;

// Scales the non-client area (title bar, borders) with the monitor where
// the system offers it; older systems do without.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI *)(HWND);
    // Looked up at run time, so that the program still loads where User32 lacks the function.
    if (auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
            reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    FreeLibrary(user32);
}

} // namespace

Win32Window::Win32Window()
{
    ++liveWindows;
}

Win32Window::~Win32Window()
{
    // Lowered before the window is destroyed, so that the last object sees zero and unregisters
    // the class.
    --liveWindows;
    destroyHostWindow();
}

void Win32Window::registerWindowClass()
{
    // A failed registration shows as a failed creation.
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(programIconId));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Without a brush the system does not erase the client area, which the content window covers.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = windowClassName;
    RegisterClassW(&windowClass);
    windowClassRegistered = true;
}

void Win32Window::unregisterWindowClass()
{
    UnregisterClassW(windowClassName, GetModuleHandleW(nullptr));
    windowClassRegistered = false;
}

bool Win32Window::createHostWindow(const std::wstring &title, const Point &origin, const Size &size)
{
    destroyHostWindow();
    if (!windowClassRegistered)
        registerWindowClass();

    // The unscaled origin picks the monitor, since scaling needs that monitor's DPI first.
    const HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
    const unsigned dpi = OrveloGetDpiForMonitor(monitor);
    // At 144 DPI, origin 10, 10 and size 1440 by 900 become 15, 15 and 2160 by 1350.
    const WindowGeometry frame = scaledWindowGeometry({origin.x, origin.y, size.width, size.height}, dpi);

    const HWND window = CreateWindowExW(0, windowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, frame.x, frame.y,
                                        frame.width, frame.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;

    applyTitleBarTheme(window);
    // m_window was already set during WM_NCCREATE, so the hook can use the window. If the hook
    // fails, the window remains until destroyHostWindow or the destructor.
    return onHostWindowCreated();
}

void Win32Window::destroyHostWindow()
{
    // Runs even when no window exists, and before DestroyWindow, whose WM_DESTROY calls the hook
    // again; overrides must tolerate repeated calls.
    onHostWindowDestroyed();
    if (m_window) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (liveWindows == 0)
        unregisterWindowClass();
}

RECT Win32Window::hostClientArea() const
{
    RECT area{};
    GetClientRect(m_window, &area);
    return area;
}

void Win32Window::attachContent(HWND content)
{
    // Remembered so that later WM_SIZE and WM_ACTIVATE messages can resize and focus it.
    m_content = content;
    SetParent(content, m_window);
    const RECT area = hostClientArea();
    MoveWindow(content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    SetFocus(content);
}

void Win32Window::quitWhenClosed(bool quit)
{
    m_quitWhenClosed = quit;
}

void Win32Window::showHostWindow()
{
    ShowWindow(m_window, SW_SHOWNORMAL);
}

HWND Win32Window::hostWindow() const
{
    return m_window;
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        auto *self = static_cast<Win32Window *>(reinterpret_cast<CREATESTRUCTW *>(lparam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->m_window = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Empty for messages that precede WM_NCCREATE, such as WM_GETMINMAXINFO; these get the default
    // handling.
    if (auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->routeWindowMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::routeWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // Forgotten first, so that it is not destroyed a second time.
        m_window = nullptr;
        onHostWindowDestroyed();
        // A window closed by the user still has its object counted, so zero is reached here only
        // from the destructor.
        if (liveWindows == 0)
            unregisterWindowClass();
        if (m_quitWhenClosed)
            PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (m_content) {
            const RECT area = hostClientArea();
            MoveWindow(m_content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (m_content)
            SetFocus(m_content);
        return 0;
    case WM_DPICHANGED: {
        // The system proposes a rectangle for the new DPI; taking it changes the size, and the
        // resulting WM_SIZE refits the content.
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyTitleBarTheme(window);
        return 0;
    default:
        return DefWindowProcW(m_window, message, wparam, lparam);
    }
}

bool Win32Window::onHostWindowCreated()
{
    return true;
}

void Win32Window::onHostWindowDestroyed() {}

} // namespace orvelo::host
