// The Windows host program: attaches to its parent's console, starts the UI
// engine with the application in data/ beside it inside one "Orvelo"
// window and runs the message loop until the window is closed.
#include "command_line.h"
#include "engine_project.h"
#include "engine_window.h"

#include <engine/engine_c.h>

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace orvelo::host {

// A console of the program's own, for a start under a debugger without
// one: standard output and standard error write to it.
void openDebugConsole()
{
    if (!AllocConsole())
        return;
    if (!std::freopen("CONOUT$", "w", stdout))
        _dup2(_fileno(stdout), 1);
    if (!std::freopen("CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    OrveloEngineResyncOutputStreams();
}

} // namespace orvelo::host

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    using namespace orvelo::host;

    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        openDebugConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project = EngineProject::fromDataFolder("data");
    project.entryArguments = collectEntryArguments();

    EngineWindow window(project);
    if (!window.createHostWindow(L"Orvelo", {10, 10}, {1440, 900}))
        return 1;
    window.quitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CoUninitialize();
    return 0;
}
