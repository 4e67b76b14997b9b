// orvelo.exe started as a user would start it, under wine, against the
// stand-in engine and plug-ins: each run's record (stand_in_engine.cpp)
// shows what the host asked of the engine, with which arguments, and what
// its window did; the exit code is the program's own.
#include "check.h"
#include "windows_test_support.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The first conversion measures and the second fills. The length is passed explicitly, so no
// terminator is counted, and an empty text gives size 0 and an empty result.
std::wstring wide(const std::string &text)
{
    std::wstring out;
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    out.resize(size);
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size);
    return out;
}

// The settings of one start. start turns the fields from dpi to noView into environment variables,
// where an empty text or false means that the variable is removed. The name also names the log
// file, so runs that overlap need different names.
struct Run
{
    explicit Run(std::string runName)
        : name(std::move(runName))
    {
    }

    std::string name;
    std::string arguments; // the command line after the program, UTF-8
    std::string dpi;
    std::string themeNext;
    // Two names joined by a comma, the run's own first and the other run's second; see twoAtOnce.
    std::string meet;
    bool move = false;
    bool noView = false;
    std::wstring folder = programFolder();
};

// A started program and the log it writes. The handles stay open until finish closes them; a null
// hProcess means that the start failed.
struct Started
{
    PROCESS_INFORMATION process{};
    std::wstring log;
};

struct Outcome
{
    // Kept when the program never started. It is neither 0 nor 1, so the exit code checks of good
    // and of failed starts both report it.
    DWORD exitCode = 0xffffffff;
    std::vector<std::string> lines;

    // Compares the whole line, unlike hasPrefix and inOrder, which need only its beginning.
    bool has(const std::string &line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    bool hasPrefix(const std::string &prefix) const { return !withPrefix(prefix).empty(); }
    std::vector<std::string> withPrefix(const std::string &prefix) const
    {
        std::vector<std::string> found;
        for (const std::string &line : lines)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }
    // Every expected line, in this order, each starting a line of the record.
    bool inOrder(const std::vector<std::string> &expected) const
    {
        // One pass forward through the record; lines that nobody expects may stand between the
        // matches. With the record a, b, a the expectation a, a holds and b, a holds, but b, b
        // does not.
        auto at = lines.begin();
        for (const std::string &prefix : expected) {
            at = std::find_if(at, lines.end(), [&](const std::string &line) { return line.rfind(prefix, 0) == 0; });
            if (at == lines.end())
                return false;
            // Steps past the match, so that one line cannot satisfy two expectations.
            ++at;
        }
        return true;
    }
    std::string text() const
    {
        std::string out;
        for (const std::string &line : lines)
            out += "\n    " + line;
        return out;
    }
};

void setVariable(const wchar_t *name, const std::string &value)
{
    // An empty value removes the variable, so that a setting of an earlier run does not reach this
    // one.
    SetEnvironmentVariableW(name, value.empty() ? nullptr : wide(value).c_str());
}

// Changes this process's own environment and then creates the program, which takes a copy of it. A
// later start can therefore set other values while this program is still running.
Started start(const Run &run)
{
    Started started;
    CreateDirectoryW((programFolder() + L"runs").c_str(), nullptr);
    started.log = programFolder() + L"runs\\" + wide(run.name) + L".log";
    // The record is appended to, so lines left from an earlier test run would otherwise be read as
    // this run's.
    DeleteFileW(started.log.c_str());

    // The program's environment is this one's at its start.
    SetEnvironmentVariableW(L"ORVELO_STAND_IN_LOG", started.log.c_str());
    setVariable(L"ORVELO_STAND_IN_DPI", run.dpi);
    setVariable(L"ORVELO_STAND_IN_THEME_NEXT", run.themeNext);
    setVariable(L"ORVELO_STAND_IN_MEET", run.meet);
    setVariable(L"ORVELO_STAND_IN_MOVE", run.move ? "1" : "");
    setVariable(L"ORVELO_STAND_IN_NO_VIEW", run.noView ? "1" : "");

    // The quotes keep a folder with blanks in one piece. The whole command line is passed without
    // a separate program name, so its first part also decides which file is started.
    std::wstring commandLine = L"\"" + run.folder + L"orvelo.exe\"";
    if (!run.arguments.empty())
        commandLine += L" " + wide(run.arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // CreateProcessW may write to the command line, hence the changeable buffer. The working
    // directory is the run's own folder, also for the copy without data.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        run.folder.c_str(), &startup, &started.process))
        check::fail(run.name, "orvelo.exe did not start");
    return started;
}

// Waits for the program, then collects its exit code and its record, and closes the handles that
// start left open. Call it once for each start.
Outcome finish(const Run &run, Started &started)
{
    Outcome outcome;
    // start has already reported the failure; the default outcome has no lines.
    if (!started.process.hProcess)
        return outcome;
    // A program that hangs is ended with code 99, which also fails the exit code checks. The
    // second wait lets the termination complete before the exit code is asked for, since
    // TerminateProcess returns earlier.
    if (WaitForSingleObject(started.process.hProcess, 60000) != WAIT_OBJECT_0) {
        check::fail(run.name, "still running after 60 seconds");
        TerminateProcess(started.process.hProcess, 99);
        WaitForSingleObject(started.process.hProcess, 5000);
    }
    GetExitCodeProcess(started.process.hProcess, &outcome.exitCode);
    CloseHandle(started.process.hThread);
    CloseHandle(started.process.hProcess);
    // Read only after the program has ended, so the record is complete. A log that was never
    // written gives no lines.
    std::ifstream log(started.log.c_str());
    for (std::string line; std::getline(log, line);)
        outcome.lines.push_back(line);
    return outcome;
}

Outcome runOnce(const Run &run)
{
    Started started = start(run);
    return finish(run, started);
}

void expectNormalEnd(const Run &run, const Outcome &outcome)
{
    check::equal(run.name + ": exit code", outcome.exitCode, 0);
    check::truth(run.name + ": engine released", outcome.has("released"), "no release in" + outcome.text());
}

// The prefix also matches the line "arguments N" with the count, which is why
// expectedArgumentLines begins with that line.
std::vector<std::string> argumentLines(const Outcome &outcome)
{
    return outcome.withPrefix("argument");
}

// For "a" and "b c" this gives "arguments 2", "argument 61" and "argument 622063". Hexadecimal
// keeps blanks and characters outside ASCII comparable byte by byte.
std::vector<std::string> expectedArgumentLines(const std::vector<std::string> &arguments)
{
    std::vector<std::string> lines{"arguments " + std::to_string(arguments.size())};
    for (const std::string &argument : arguments)
        lines.push_back("argument " + hexBytes(argument));
    return lines;
}

// Makes one text of a list, so that a comparison covers number, order and content at once and a
// failure shows both lists.
std::string joined(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &line : lines)
        out += line + "; ";
    return out;
}

// One ordinary run: the order of the host's calls, the window's life and
// the messages the engine sees first.
void ordinaryRun()
{
    // Removes the setting first, so the run does not depend on what the user's registry held
    // before.
    setLightApps("none");
    Run run("ordinary");
    run.move = true;
    const Outcome outcome = runOnce(run);
    expectNormalEnd(run, outcome);
    // Entries that end in a blank, such as "create ", match lines whose numbers depend on the
    // window frame; those numbers are checked below.
    check::truth("ordinary: order of the host's calls",
                 outcome.inOrder({
                     "dpi of monitor 1",
                     "create ",
                     "apartment single-threaded",
                     "registrar for orvelo.secure_storage",
                     "register secure_storage with orvelo.secure_storage",
                     "registrar for orvelo.player_library",
                     "register player_library with orvelo.player_library",
                     "registrar for orvelo.url_opener",
                     "register url_opener with orvelo.url_opener",
                     "registrar for orvelo.video_output",
                     "register video_output with orvelo.video_output",
                     "frame callback, view in host 1, host visible 0",
                     "redraw",
                     "shown visible 1",
                     "window 10 10 1440 900",
                     "focus on view 1",
                     "engine saw WM_FONTCHANGE",
                     "reload fonts",
                     "engine saw WM_DPICHANGED",
                     "after dpi change 100 120 1000 700",
                     "after resize ",
                     "engine saw WM_CLOSE",
                     "released",
                 }),
                 "calls out of order:" + outcome.text());
    const std::vector<std::string> create = outcome.withPrefix("create ");
    check::equal("ordinary: one engine", create.size(), 1);
    if (!create.empty()) {
        int width = 0;
        int height = 0;
        char rest[256] = {};
        // The width 255 leaves room for the terminator, and the set takes the rest of the line
        // with its blanks. If the line has another form, the zeros and the empty text remain and
        // the checks below fail.
        std::sscanf(create.front().c_str(), "create %d %d %255[^\n]", &width, &height, rest);
        check::equal("ordinary: project", rest, "assets data/orvelo_assets icu data/icudtl.dat app data/app.so");
        // The client area of the 1440 by 900 window, inside its frame.
        check::truth("ordinary: engine sized to the client area",
                     width > 1300 && width <= 1440 && height > 700 && height < 900, create.front());
    }
    const std::vector<std::string> resized = outcome.withPrefix("after resize ");
    if (!resized.empty()) {
        // x and y start at -1 because 0 is the expected position: a line that cannot be parsed
        // must not pass.
        long clientWidth = 0, clientHeight = 0, x = -1, y = -1, width = 0, height = 0;
        std::sscanf(resized.front().c_str(), "after resize client %ld %ld view %ld %ld %ld %ld", &clientWidth,
                    &clientHeight, &x, &y, &width, &height);
        check::truth("ordinary: the view fills the resized client area",
                     x == 0 && y == 0 && width == clientWidth && height == clientHeight && clientWidth > 800
                         && clientWidth <= 900,
                     resized.front());
    }
}

// Position and size grow by dpi / 96, and a fraction is dropped: at 120 the position 10 becomes
// 12.5 and is expected as 12, while 1440 by 900 becomes 1800 by 1125. Comparing the joined lines
// also demands that there is exactly one window line.
void scaledToTheMonitor()
{
    const struct
    {
        const char *dpi;
        const char *window;
    } rows[] = {
        {"96", "window 10 10 1440 900"},
        {"120", "window 12 12 1800 1125"},
        {"144", "window 15 15 2160 1350"},
    };
    for (const auto &row : rows) {
        Run run(std::string("dpi ") + row.dpi);
        run.dpi = row.dpi;
        const Outcome outcome = runOnce(run);
        expectNormalEnd(run, outcome);
        check::equal(run.name + ": window", joined(outcome.withPrefix("window ")), std::string(row.window) + "; ");
    }
}

// The setting says "light" and the title bar value says "dark", so 0 in the registry goes with
// value 1 in the call. Without a setting no call is expected at all. The exact comparison also
// catches repeated calls.
void titleBarFollowsTheSetting()
{
    const struct
    {
        const char *name;
        const char *atStart;
        const char *afterColourisation;
        std::vector<std::string> calls;
    } rows[] = {
        {"dark apps, then light", "0", "1",
         {"dwm attribute 20 value 1 size 4", "dwm attribute 20 value 0 size 4"}},
        {"light apps, then dark", "1", "0",
         {"dwm attribute 20 value 0 size 4", "dwm attribute 20 value 1 size 4"}},
        {"no setting", "none", "none", {}},
        {"no setting, then dark", "none", "0", {"dwm attribute 20 value 1 size 4"}},
    };
    for (const auto &row : rows) {
        setLightApps(row.atStart);
        Run run(std::string("theme ") + row.name);
        // "none" is a value of its own here and does set the variable; only an empty text would
        // remove it.
        run.themeNext = row.afterColourisation;
        const Outcome outcome = runOnce(run);
        expectNormalEnd(run, outcome);
        check::equal(run.name + ": title bar calls", joined(outcome.withPrefix("dwm ")), joined(row.calls));
    }
    // The last row may leave a setting behind, and the runs that follow should start without one.
    setLightApps("none");
}

// Each row gives the raw command line and the arguments that the engine should receive for its
// entry point, without the program's name.
void argumentsHandedOn()
{
    const struct
    {
        const char *name;
        std::string commandLine;
        std::vector<std::string> arguments;
    } rows[] = {
        {"none", "", {}},
        {"quoted blank", "a \"b c\"", {"a", "b c"}},
        {"options", "-platform offscreen", {"-platform", "offscreen"}},
        {"not ASCII", "\xc3\xa9\xf0\x9f\x8e\xac", {"\xc3\xa9\xf0\x9f\x8e\xac"}},
    };
    for (const auto &row : rows) {
        Run run(std::string("arguments ") + row.name);
        run.arguments = row.commandLine;
        const Outcome outcome = runOnce(run);
        expectNormalEnd(run, outcome);
        check::equal(run.name + ": entry-point arguments", joined(argumentLines(outcome)),
                     joined(expectedArgumentLines(row.arguments)));
    }
}

void failedStartsShowNothing()
{
    {
        Run run("no view");
        run.noView = true;
        const Outcome outcome = runOnce(run);
        check::equal("no view: exit code", outcome.exitCode, 1);
        check::truth("no view: never shown", !outcome.hasPrefix("frame callback") && !outcome.hasPrefix("shown"),
                     "shown:" + outcome.text());
        // "register" does not match the lines "registrar for ...", so this looks only at the
        // plug-ins' own registration functions.
        check::truth("no view: no plug-ins", !outcome.hasPrefix("register"), "registered:" + outcome.text());
        check::truth("no view: controller released", outcome.has("released"), "kept:" + outcome.text());
    }
    {
        // The program and its libraries without the folder "data".
        Run run("no application");
        // Only the program runs from here; start still puts the log under the test's own folder,
        // so finish finds it as usual.
        run.folder = programFolder() + L"bare\\";
        CreateDirectoryW(run.folder.c_str(), nullptr);
        // FALSE lets CopyFileW overwrite, so copies from an earlier test run are replaced by the
        // current files.
        for (const wchar_t *file : {L"orvelo.exe", L"orvelo_engine.dll", L"orvelo_secure_storage.dll",
                                    L"orvelo_player_library.dll", L"orvelo_url_opener.dll", L"orvelo_video_output.dll"})
            CopyFileW((programFolder() + file).c_str(), (run.folder + file).c_str(), FALSE);
        const Outcome outcome = runOnce(run);
        check::equal("no application: exit code", outcome.exitCode, 1);
        check::truth("no application: the engine did not start", outcome.has("no application library"),
                     "started:" + outcome.text());
        check::truth("no application: never shown",
                     !outcome.hasPrefix("frame callback") && !outcome.hasPrefix("shown"), "shown:" + outcome.text());
    }
}

void twoAtOnce()
{
    // The process id keeps the names apart from those of another copy of this test running at the
    // same time.
    const std::string tag = std::to_string(GetCurrentProcessId());
    Run first("at once first");
    first.arguments = "first \"one 1\"";
    first.meet = "orvelo-first-" + tag + ",orvelo-second-" + tag;
    Run second("at once second");
    second.arguments = "second";
    second.meet = "orvelo-second-" + tag + ",orvelo-first-" + tag;
    // Both are started before either is waited for. Calling runOnce twice would end the first
    // before the second began, and they could not meet.
    Started startedFirst = start(first);
    Started startedSecond = start(second);
    const Outcome outcomeFirst = finish(first, startedFirst);
    const Outcome outcomeSecond = finish(second, startedSecond);
    // Both tuples need the same type to form one list, so the argument vectors are spelled out.
    for (const auto &[run, outcome, arguments] :
         {std::tuple{first, outcomeFirst, std::vector<std::string>{"first", "one 1"}},
          std::tuple{second, outcomeSecond, std::vector<std::string>{"second"}}}) {
        expectNormalEnd(run, outcome);
        check::truth(run.name + ": both ran at once", outcome.has("met the other 1"), "alone:" + outcome.text());
        check::equal(run.name + ": its own arguments", joined(argumentLines(outcome)),
                     joined(expectedArgumentLines(arguments)));
    }
}

} // namespace

int main()
{
    // No window manager runs on the test's X server: wine then leaves the
    // windows unmanaged instead of waiting two seconds for one at each close.
    HKEY key = nullptr;
    // If the key cannot be opened the tests still run, since the setting is about how wine treats
    // the windows.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr)
        == ERROR_SUCCESS) {
        // The size is in bytes and counts the terminator, as REG_SZ requires: two characters, N
        // and the null.
        RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE *>(L"N"), 2 * sizeof(wchar_t));
        RegCloseKey(key);
    }

    ordinaryRun();
    scaledToTheMonitor();
    titleBarFollowsTheSetting();
    argumentsHandedOn();
    failedStartsShowNothing();
    twoAtOnce();
    return check::result();
}
