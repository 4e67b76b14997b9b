// Soak benchmark (a program, not a test): a household's hour with the
// client, in shorter rounds. The real client, signed in to the demo server
// (a process of its own, so the figures of this process are the client's),
// goes round after round through the same uses, by keys:
//
//   - a film of the Films library from its resume point, sped on to its
//     last seconds, played to its end, where the player closes by itself;
//     then the item page stands still while the client's CPU is taken in
//     each second of the time that follows;
//   - the Films library paged down, an item opened and left again;
//   - Home;
//   - an album of the Music library played into its next track;
//   - an episode of a podcast played for a few seconds;
//   - the settings page and the account pages behind it.
//
// After each round, back on Home and at rest for a few seconds, it prints
// the client's resident memory, the heap's blocks in use and the memory
// the heap holds (in use or free); after each film, the CPU in the first
// seconds after the end and in the rest of the time after it. At the end:
// the memory's growth per round after the first, and the first second after
// each film's end from which the client stayed idle. The bounds: at most
// 0.5 MB a round, idle within 5 s.
//
// Run it with a display at 1440x900 so Qt Quick draws with OpenGL:
//
//   xvfb-run -a -s "-screen 0 1440x900x24 +extension GLX" build/orvelo-soak-bench
//
// Options: --rounds N (12), --after S seconds of CPU taken after each
// film's end (60), --left S seconds of the film played before its end (15),
// --rest S seconds at rest before the memory is read (5), --objects: after
// each round, the classes of QObject with more objects alive than before.
#include "shell_client.h"
#include "core/nav/launch.h"
#include "core/nav/navigator.h"
#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "core/session/session.h"
#include "playback/engine/audio_opener.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/video_engine.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <unordered_set>
#include <vector>

// QtCore's table of hooks a debugging tool sets to hear of every QObject
// made and destroyed (its layout is part of Qt's binary interface).
extern "C++" Q_DECL_IMPORT quintptr qtHookData[];

namespace {

// Every QObject alive, by the hooks above; --objects turns it on.
class ObjectCensus
{
public:
    static void install()
    {
        enum { HookDataSize = 1, AddQObject = 3, RemoveQObject = 4 };
        if (qtHookData[HookDataSize] <= RemoveQObject)
            return;
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }
    // The objects alive by class.
    static std::map<std::string, long> count()
    {
        std::map<std::string, long> counts;
        std::lock_guard lock(mutex());
        for (QObject *object : alive())
            ++counts[object->metaObject()->className()];
        return counts;
    }

private:
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::unordered_set<QObject *> &alive()
    {
        static std::unordered_set<QObject *> set;
        return set;
    }
    static void added(QObject *object)
    {
        std::lock_guard lock(mutex());
        alive().insert(object);
    }
    static void removed(QObject *object)
    {
        std::lock_guard lock(mutex());
        alive().erase(object);
    }
};

// Prints each class with more objects alive than before, and keeps the
// counts for the next time.
void printGrowth(std::map<std::string, long> &before)
{
    const std::map<std::string, long> now = ObjectCensus::count();
    for (const auto &[name, n] : now) {
        const long was = before.count(name) ? before.at(name) : 0;
        if (n > was)
            std::printf("         +%ld %s (%ld)\n", n - was, name.c_str(), n);
    }
    before = now;
}

// The CPU time of this process (all its threads) so far, in seconds.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The bytes the allocator has handed out and not had back, in MB: what
// the program holds, apart from the pages the allocator keeps free.
double heapInUseMb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024 * 1024);
}

// The bytes the allocator took from the system and holds, in use or free.
double heapHeldMb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.arena + info.hblkhd) / (1024 * 1024);
}

// Signs in as the demo account: its token, or empty.
QString signIn(const QString &baseUrl)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(baseUrl + QStringLiteral("/api/auth/device/login")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray body = QJsonDocument(QJsonObject{{"username", "demo"}, {"password", "demo"}}).toJson();
    QNetworkReply *reply = network.post(request, body);
    waitFor([reply] { return reply->isFinished(); }, 20000);
    const QString token = QJsonDocument::fromJson(reply->readAll()).object().value("token").toString();
    reply->deleteLater();
    return token;
}

class Round
{
public:
    Round(ShellClient &client, int left, int rest) : m_client(client), m_left(left), m_rest(rest) {}

    // Plays a film to its end; false when a step did not come.
    bool film();
    // Samples the CPU in each second for `seconds` seconds: the shares of
    // one core, per second.
    std::vector<double> cpuAfter(int seconds);
    bool pagedFilms();
    bool home();
    bool album();
    bool podcast();
    bool settings();
    void rest(int seconds) { spin(seconds * 1000); }

private:
    QQuickWindow *window() const { return m_client.window(); }
    QQuickItem *top() const { return Navigator::instance()->top(); }
    QObject *topState(const char *className) const { return top() ? findOfClass(top(), className) : nullptr; }
    void key(int key, int times = 1, int gapMs = 120)
    {
        for (int i = 0; i < times; ++i) {
            pressKey(window(), key);
            spin(gapMs);
        }
    }
    // Waits for the page on top to hold a state of the class.
    bool page(const char *className, int ms = 20000)
    {
        if (!waitFor([&] { return topState(className) != nullptr; }, ms)) {
            std::fprintf(stderr, "  no %s page came\n", className);
            return false;
        }
        // A page that says when its answer is in: its buttons act only then.
        QPointer<QObject> state = topState(className);
        if (state->metaObject()->indexOfProperty("loaded") >= 0
            && !waitFor([&] { return !state || state->property("loaded").toBool(); }, ms)) {
            std::fprintf(stderr, "  the %s page did not load\n", className);
            return false;
        }
        spin(800); // its first answers and frames
        return true;
    }
    bool destination(const QString &name)
    {
        Navigator::instance()->popToFirst();
        // The libraries' destinations come with the server's answer.
        const auto shown = [&] {
            if (m_client.show(name))
                return true;
            spin(250);
            return false;
        };
        if (!waitFor(shown, 20000)) {
            std::fprintf(stderr, "  no destination %s\n", qPrintable(name));
            return false;
        }
        spin(1500);
        return true;
    }
    void back(int times = 1) { key(Qt::Key_Escape, times, 600); }
    // Moves the focus by each of the keys in turn, at most `times` steps of
    // each, until it is in an item whose name starts with the prefix.
    bool focusTo(const QString &prefix, std::initializer_list<Qt::Key> keys = {Qt::Key_Down}, int times = 8)
    {
        const auto there = [&] {
            for (QQuickItem *item = window()->activeFocusItem(); item; item = item->parentItem()) {
                if (item->objectName().startsWith(prefix))
                    return true;
            }
            return false;
        };
        for (const Qt::Key step : keys) {
            for (int i = 0; i < times && !there(); ++i)
                key(step);
        }
        if (there())
            return true;
        std::fprintf(stderr, "  the focus did not come to %s\n", qPrintable(prefix));
        return false;
    }

    ShellClient &m_client;
    int m_left;
    int m_rest;
};

bool Round::film()
{
    if (!destination(QStringLiteral("Films")))
        return false;
    // The first film of the grid; its page opens on its main action.
    key(Qt::Key_Return);
    if (!page("ItemScreenState"))
        return false;
    key(Qt::Key_Return);
    if (!page("PlayerScreenState", 30000))
        return false;
    QObject *player = topState("PlayerScreenState");
    QPointer<QObject> guard(player);
    if (!waitFor([&] { return !guard || guard->property("shownPosition").toDouble() > 0; }, 30000)) {
        std::fprintf(stderr, "  the film did not play\n");
        return false;
    }
    // On to the last seconds by the fast-forward key.
    const double duration = guard ? guard->property("duration").toDouble() : 0;
    while (guard && guard->property("shownPosition").toDouble() + 30 < duration - m_left) {
        pressKey(window(), Qt::Key_AudioForward);
        spin(700);
    }
    // The end: the player closes by itself.
    if (!waitFor([&] { return topState("ItemScreenState") != nullptr; }, (m_left + 60) * 1000)) {
        std::fprintf(stderr, "  the player did not close at the end\n");
        return false;
    }
    return true;
}

std::vector<double> Round::cpuAfter(int seconds)
{
    std::vector<double> shares;
    QElapsedTimer clock;
    clock.start();
    double cpu = cpuSeconds();
    for (int s = 1; s <= seconds; ++s) {
        spin(int(std::max<qint64>(1, s * 1000 - clock.elapsed())));
        const double now = cpuSeconds();
        shares.push_back(now - cpu);
        cpu = now;
    }
    return shares;
}

bool Round::pagedFilms()
{
    if (!destination(QStringLiteral("Films")))
        return false;
    key(Qt::Key_Down, 12);
    key(Qt::Key_Return);
    if (!page("ItemScreenState"))
        return false;
    rest(2);
    back();
    return true;
}

bool Round::home()
{
    if (!destination(QStringLiteral("home")))
        return false;
    key(Qt::Key_Down, 3);
    key(Qt::Key_Up, 3);
    return true;
}

bool Round::album()
{
    if (!destination(QStringLiteral("Music")) || !focusTo(QStringLiteral("musicCell-")))
        return false;
    key(Qt::Key_Return);
    if (!page("MusicAlbumScreenState"))
        return false;
    // Its Play button plays it from its first track.
    if (!focusTo(QStringLiteral("albumPlay"), {Qt::Key_Down, Qt::Key_Right}, 4))
        return false;
    key(Qt::Key_Return);
    MusicPlayer *music = m_client.session().musicIfMade();
    if (!waitFor([&] { return (music = m_client.session().musicIfMade()) && music->playing(); }, 20000)) {
        std::fprintf(stderr, "  the album did not play\n");
        return false;
    }
    const int first = music->index();
    // Into the next track, as it comes, but not for longer than a minute.
    if (!waitFor([&] { return music->index() != first && music->playing(); }, 60000))
        std::fprintf(stderr, "  the album did not play into its next track\n");
    rest(2);
    if (music->playing())
        launch(music->toggle());
    back();
    return true;
}

bool Round::podcast()
{
    if (!destination(QStringLiteral("Podcasts")) || !focusTo(QStringLiteral("podcastTile-")))
        return false;
    key(Qt::Key_Return);
    if (!page("PodcastScreenState"))
        return false;
    // Its latest episode, by the page's button.
    if (!focusTo(QStringLiteral("podcastPlayLatest"), {Qt::Key_Down, Qt::Key_Right}, 4))
        return false;
    key(Qt::Key_Return);
    ListenPlayer *listen = nullptr;
    if (waitFor([&] { return (listen = m_client.session().listenIfMade()) && listen->playing(); }, 20000)) {
        // Heard: its position moves on.
        const double from = listen->position();
        if (!waitFor([&] { return listen->position() >= from + 3; }, 20000))
            std::fprintf(stderr, "  the episode did not play on\n");
        launch(listen->pause());
    } else {
        std::fprintf(stderr, "  no episode played\n");
    }
    back();
    return true;
}

bool Round::settings()
{
    if (!destination(QStringLiteral("settings")))
        return false;
    // Each category in turn, opened and left.
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Return);
        rest(1);
        back();
        key(Qt::Key_Down);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Soak benchmark"));
    parser.addHelpOption();
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Rounds (default 12)."),
                                          QStringLiteral("N"), QStringLiteral("12"));
    const QCommandLineOption afterOption(QStringLiteral("after"),
                                         QStringLiteral("Seconds of CPU taken after each film's end (default 60)."),
                                         QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption leftOption(QStringLiteral("left"),
                                        QStringLiteral("Seconds of each film played before its end (default 15)."),
                                        QStringLiteral("S"), QStringLiteral("15"));
    const QCommandLineOption restOption(QStringLiteral("rest"),
                                        QStringLiteral("Seconds at rest before the memory is read (default 5)."),
                                        QStringLiteral("S"), QStringLiteral("5"));
    const QCommandLineOption objectsOption(QStringLiteral("objects"),
                                           QStringLiteral("After each round, the classes with more objects alive."));
    parser.addOptions({roundsOption, afterOption, leftOption, restOption, objectsOption});
    parser.process(app);
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    const int after = std::max(5, parser.value(afterOption).toInt());
    const int left = std::max(1, parser.value(leftOption).toInt());
    const int restSeconds = std::max(0, parser.value(restOption).toInt());
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool objects = parser.isSet(objectsOption);
    if (objects)
        ObjectCensus::install();
    std::map<std::string, long> census;

    // The demo server beside this program; its first start makes the
    // sample media.
    QProcess server;
    const QString baseUrl =
        startServer(server, {QStringLiteral("--port"), QStringLiteral("0")},
                    QCoreApplication::applicationDirPath() + QStringLiteral("/orvelo-demo-server"), 300000);
    if (baseUrl.isEmpty())
        return 1;
    const QString token = signIn(baseUrl);
    if (token.isEmpty()) {
        std::fprintf(stderr, "the demo account did not sign in\n");
        return 1;
    }
    // The players play their sound nowhere: a machine under test may have
    // no sound card, and a player without an output stops.
    MpvSettings settings;
    settings.audioOutput = QStringLiteral("null");
    VideoEngine::factory = [settings] { return std::make_unique<MpvEngine>(settings); };
    AudioOpener::factory = [settings] { return std::make_unique<MpvEngine>(AudioOpener::audioOnly(settings)); };
    const auto client = ShellClient::open(baseUrl, QStringLiteral("home"), token);
    if (!client)
        return 1;
    // The music and podcast players get their engines as the application
    // gives them.
    AudioOpener::install(client->session());
    spin(3000);

    Round round(*client, left, restSeconds);
    std::printf("round  memory MB  heap MB  held MB  CPU after the film's end (%% of a core): 0-5 s, 5-%d s, idle from\n", after);
    std::vector<double> memory;
    std::vector<double> heap;
    int worstIdle = 0;
    for (int r = 1; r <= rounds; ++r) {
        if (!round.film()) {
            std::fprintf(stderr, "round %d: the film's steps did not all come\n", r);
            return 1;
        }
        std::fprintf(stderr, "round %d: the film ended\n", r);
        const std::vector<double> cpu = round.cpuAfter(after);
        // Idle: below 5 % of a core in every second from then on.
        int idleFrom = int(cpu.size());
        while (idleFrom > 0 && cpu[size_t(idleFrom - 1)] < 0.05)
            --idleFrom;
        worstIdle = std::max(worstIdle, idleFrom);
        double early = 0;
        double late = 0;
        for (size_t s = 0; s < cpu.size(); ++s)
            (s < 5 ? early : late) += cpu[s];
        round.pagedFilms();
        round.home();
        round.album();
        round.podcast();
        round.settings();
        round.home();
        round.rest(restSeconds);
        memory.push_back(double(statusKb("VmRSS")) / 1024);
        heap.push_back(heapInUseMb());
        std::printf("%5d  %9.1f  %7.1f  %7.1f  %5.0f %%  %5.0f %%  %d s\n", r, memory.back(), heap.back(), heapHeldMb(), early / 5 * 100,
                    late / double(std::max<size_t>(1, cpu.size() - 5)) * 100, idleFrom);
        if (objects)
            printGrowth(census);
    }
    if (memory.size() > 2) {
        const double growth = (memory.back() - memory[1]) / double(memory.size() - 2);
        std::printf("memory growth per round after the first: %.2f MB (bound 0.5)\n", growth);
        std::printf("of which the heap in use: %.2f MB\n", (heap.back() - heap[1]) / double(heap.size() - 2));
    } else {
        std::printf("memory growth per round after the first: needs 3 rounds or more\n");
    }
    std::printf("idle after a film's end from: %d s at the latest (bound 5)\n", worstIdle);
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
