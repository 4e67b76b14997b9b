// A stand-in for the UI engine library, for testing the Windows host under
// wine: it implements the engine's C interface without Qt, opens a plain
// child window as its view, records every call of the host (stand_in_record.h)
// and, once its "first frame" is out, drives the host window through a fixed
// script and closes it.
//
// Its behaviour is set by variables of the environment:
//   ORVELO_STAND_IN_DPI        the DPI it reports for every monitor (96)
//   ORVELO_STAND_IN_NO_VIEW    when set, the controller has no view
//   ORVELO_STAND_IN_THEME_NEXT "0", "1" or "none": the light-apps value set
//                              before a colourisation message is sent
//   ORVELO_STAND_IN_MOVE       when set, a DPI change and a resize follow
//   ORVELO_STAND_IN_MEET       "<own>,<other>": names of two events; sets its
//                              own and waits for the other's before closing
//
// Wine's DwmSetWindowAttribute does nothing: the stand-in replaces the host
// program's import of it with one that records the call and passes it on.
#include "stand_in_record.h"
#include "windows_test_support.h"

#include <engine/engine_c.h>

#include <windows.h>

#include <objbase.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <string>

struct OrveloPluginRegistrarOpaque
{
    std::string name;
};

struct OrveloEngineOpaque
{
    std::map<std::string, std::unique_ptr<OrveloPluginRegistrarOpaque>> registrars;
    OrveloFrameCallback frameCallback = nullptr;
    void *frameUserData = nullptr;
};

struct OrveloViewOpaque
{
    HWND window = nullptr;
};

struct OrveloViewControllerOpaque
{
    std::unique_ptr<OrveloEngineOpaque> engine;
    std::unique_ptr<OrveloViewOpaque> view;
};

namespace {

constexpr UINT frameDrawnMessage = WM_APP + 1;
constexpr wchar_t viewClassName[] = L"OrveloStandInView";

OrveloViewControllerOpaque *liveController = nullptr;

using DwmSetWindowAttributeFunction = HRESULT(WINAPI *)(HWND, DWORD, LPCVOID, DWORD);
DwmSetWindowAttributeFunction hostDwmSetWindowAttribute = nullptr;

HRESULT WINAPI recordDwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    const int flag = size == sizeof(BOOL) ? *static_cast<const BOOL *>(value) : -1;
    standInRecord("dwm attribute %lu value %d size %lu", attribute, flag, size);
    return hostDwmSetWindowAttribute(window, attribute, value, size);
}

// Points the program's import of `function` from `library` at `replacement`.
bool replaceProgramImport(const char *library, const char *function, void *replacement, void **original)
{
    auto *base = reinterpret_cast<BYTE *>(GetModuleHandleW(nullptr));
    const auto *dos = reinterpret_cast<IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress)
        return false;
    for (auto *entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress); entry->Name;
         ++entry) {
        if (_stricmp(reinterpret_cast<const char *>(base + entry->Name), library) != 0)
            continue;
        auto *names = reinterpret_cast<IMAGE_THUNK_DATA *>(base + entry->OriginalFirstThunk);
        auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto *byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(byName->Name), function) != 0)
                continue;
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &protection);
            *original = reinterpret_cast<void *>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), protection, &protection);
            return true;
        }
    }
    return false;
}

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

bool fileBesideProgram(const char *relative)
{
    std::wstring path = programFolder();
    for (const char *c = relative; *c; ++c)
        path += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

const char *apartment()
{
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    if (FAILED(CoGetApartmentType(&type, &qualifier)))
        return "none";
    switch (type) {
    case APTTYPE_STA:
    case APTTYPE_MAINSTA:
        return "single-threaded";
    case APTTYPE_MTA:
        return "multi-threaded";
    default:
        return "other";
    }
}

void recordRect(const char *what, HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    standInRecord("%s %ld %ld %ld %ld", what, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// A DPI change to a suggested rectangle, then a resize of the window.
void moveAndResize(HWND host, HWND view)
{
    RECT suggested{100, 120, 1100, 820};
    SendMessageW(host, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    recordRect("after dpi change", host);

    SetWindowPos(host, nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(host, &client);
    RECT content{};
    GetWindowRect(view, &content);
    MapWindowPoints(nullptr, host, reinterpret_cast<POINT *>(&content), 2);
    standInRecord("after resize client %ld %ld view %ld %ld %ld %ld", client.right, client.bottom, content.left,
                  content.top, content.right - content.left, content.bottom - content.top);
}

// After the first frame: what the window looks like, then the messages a
// running program meets, then closing.
void runScript(HWND view)
{
    const HWND host = GetParent(view);
    standInRecord("shown visible %d", IsWindowVisible(host) ? 1 : 0);
    recordRect("window", host);
    standInRecord("focus on view %d", GetFocus() == view ? 1 : 0);

    SendMessageW(host, WM_FONTCHANGE, 0, 0);

    const std::string theme = environment("ORVELO_STAND_IN_THEME_NEXT");
    if (!theme.empty()) {
        setLightApps(theme);
        SendMessageW(host, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    }

    // Moving the window waits for the X server under wine: only runs that ask for it.
    if (!environment("ORVELO_STAND_IN_MOVE").empty())
        moveAndResize(host, view);

    const std::string meet = environment("ORVELO_STAND_IN_MEET");
    if (const size_t comma = meet.find(','); comma != std::string::npos) {
        const std::string own = meet.substr(0, comma);
        const std::string other = meet.substr(comma + 1);
        HANDLE ownEvent = CreateEventA(nullptr, TRUE, FALSE, own.c_str());
        HANDLE otherEvent = CreateEventA(nullptr, TRUE, FALSE, other.c_str());
        SetEvent(ownEvent);
        standInRecord("met the other %d", WaitForSingleObject(otherEvent, 30000) == WAIT_OBJECT_0 ? 1 : 0);
        // Both stay open until the other has seen them.
        Sleep(200);
        CloseHandle(otherEvent);
        CloseHandle(ownEvent);
    }

    PostMessageW(host, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case frameDrawnMessage:
        // The first frame is out: the host gets its callback, once.
        if (liveController && liveController->engine && liveController->engine->frameCallback) {
            const OrveloFrameCallback callback = liveController->engine->frameCallback;
            liveController->engine->frameCallback = nullptr;
            callback(liveController->engine->frameUserData);
            runScript(window);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

HWND createView(int width, int height)
{
    WNDCLASSW viewClass{};
    viewClass.lpfnWndProc = viewProcedure;
    viewClass.hInstance = GetModuleHandleW(nullptr);
    viewClass.lpszClassName = viewClassName;
    RegisterClassW(&viewClass);
    return CreateWindowExW(0, viewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

const char *messageName(uint32_t message)
{
    switch (message) {
    case WM_FONTCHANGE:
        return "WM_FONTCHANGE";
    case WM_DPICHANGED:
        return "WM_DPICHANGED";
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        return "WM_DWMCOLORIZATIONCOLORCHANGED";
    case WM_CLOSE:
        return "WM_CLOSE";
    default:
        return nullptr;
    }
}

} // namespace

extern "C" {

// For the stand-in plug-ins: the name a registrar was made for.
__declspec(dllexport) const char *OrveloStandInRegistrarName(OrveloPluginRegistrarRef registrar)
{
    return registrar ? registrar->name.c_str() : "none";
}

OrveloViewControllerRef OrveloViewControllerCreate(int width, int height, const OrveloEngineProperties *properties)
{
    standInRecord("create %d %d assets %s icu %s app %s", width, height, properties->assetsPath,
                  properties->icuDataPath, properties->applicationLibraryPath);
    standInRecord("arguments %d", properties->argumentCount);
    for (int i = 0; i < properties->argumentCount; ++i)
        standInRecord("argument %s", hexBytes(properties->arguments[i]).c_str());
    standInRecord("apartment %s", apartment());

    auto controller = std::make_unique<OrveloViewControllerOpaque>();
    // Without the application library the engine does not start.
    if (fileBesideProgram(properties->applicationLibraryPath))
        controller->engine = std::make_unique<OrveloEngineOpaque>();
    else
        standInRecord("no application library");
    if (environment("ORVELO_STAND_IN_NO_VIEW").empty()) {
        controller->view = std::make_unique<OrveloViewOpaque>();
        controller->view->window = createView(width, height);
    }
    liveController = controller.get();
    return controller.release();
}

OrveloEngineRef OrveloViewControllerGetEngine(OrveloViewControllerRef controller)
{
    return controller->engine.get();
}

OrveloViewRef OrveloViewControllerGetView(OrveloViewControllerRef controller)
{
    return controller->view.get();
}

void *OrveloViewGetNativeWindow(OrveloViewRef view)
{
    return view->window;
}

bool OrveloViewControllerHandleTopLevelWindowProc(OrveloViewControllerRef controller, void *window, uint32_t message,
                                                  uintptr_t wparam, intptr_t lparam, intptr_t *result)
{
    if (const char *name = messageName(message))
        standInRecord("engine saw %s", name);
    return false;
}

void OrveloEngineReloadSystemFonts(OrveloEngineRef engine)
{
    standInRecord("reload fonts");
}

OrveloPluginRegistrarRef OrveloEngineGetRegistrarForPlugin(OrveloEngineRef engine, const char *pluginName)
{
    standInRecord("registrar for %s", pluginName);
    auto &registrar = engine->registrars[pluginName];
    if (!registrar)
        registrar = std::make_unique<OrveloPluginRegistrarOpaque>(OrveloPluginRegistrarOpaque{pluginName});
    return registrar.get();
}

void OrveloEngineSetNextFrameCallback(OrveloEngineRef engine, OrveloFrameCallback callback, void *userData)
{
    engine->frameCallback = callback;
    engine->frameUserData = userData;
    const HWND view = liveController && liveController->view ? liveController->view->window : nullptr;
    const HWND host = view ? GetParent(view) : nullptr;
    wchar_t hostClass[64] = {};
    if (host)
        GetClassNameW(host, hostClass, 64);
    standInRecord("frame callback, view in host %d, host visible %d",
                  std::wcscmp(hostClass, L"OrveloHostWindow") == 0 ? 1 : 0, host && IsWindowVisible(host) ? 1 : 0);
    // The frame is drawn once the program's message loop runs.
    if (view)
        PostMessageW(view, frameDrawnMessage, 0, 0);
}

void OrveloViewControllerForceRedraw(OrveloViewControllerRef controller)
{
    standInRecord("redraw");
    if (controller->view)
        InvalidateRect(controller->view->window, nullptr, FALSE);
}

void OrveloViewControllerDestroy(OrveloViewControllerRef controller)
{
    if (!controller)
        return;
    standInRecord("released");
    if (controller->view && IsWindow(controller->view->window))
        DestroyWindow(controller->view->window);
    if (liveController == controller)
        liveController = nullptr;
    delete controller;
}

unsigned OrveloGetDpiForMonitor(void *monitor)
{
    const std::string dpi = environment("ORVELO_STAND_IN_DPI");
    standInRecord("dpi of monitor %d", monitor ? 1 : 0);
    return dpi.empty() ? 96 : static_cast<unsigned>(std::strtoul(dpi.c_str(), nullptr, 10));
}

void OrveloEngineResyncOutputStreams(void)
{
    standInRecord("resync output streams");
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH && GetModuleHandleW(nullptr) != nullptr) {
        void *original = nullptr;
        if (replaceProgramImport("dwmapi.dll", "DwmSetWindowAttribute",
                                 reinterpret_cast<void *>(recordDwmSetWindowAttribute), &original))
            hostDwmSetWindowAttribute = reinterpret_cast<DwmSetWindowAttributeFunction>(original);
    }
    return TRUE;
}

} // extern "C"
