// Home page benchmark (a program, not a test): the time from the session
// becoming ready to the first frame that shows the home page from its
// stored copy: a hero and 8 rows of 20 cards. The server holds back its
// own answer, so the copy is what shows. Each run goes back to the profile
// picker and becomes ready again, so the shell and the home page are made
// anew; the figure is the time from Session::go(ready) to the swap of the
// first frame whose scene holds the home page with its hero and first
// row of tiles (the stage's cross-fade begins with that frame). Run it with
// a display (xvfb-run -a) so Qt Quick draws with OpenGL.
//
//   orvelo-home-bench [--runs N] [--without-copy]
//
// --without-copy stores no copy and times the first frame that shows the
// home page's spinner instead: the shell and an empty page, for comparison.
#include "core/nav/navigator.h"
#include "core/session/session.h"
#include "main/app_main.h"
#include "main/fonts.h"
#include "signed_in_session.h"
#include "window_driver.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

using fixtures::Reply;

namespace {

QJsonObject card(int row, int i)
{
    const QString id = QStringLiteral("r%1c%2").arg(row).arg(i);
    return {{"id", id},
            {"type", row == 0 ? "Episode" : "Movie"},
            {"title", QStringLiteral("A title of row %1, number %2").arg(row).arg(i)},
            {"year", 1990 + i},
            {"poster", "/poster/" + id + ".png"},
            {"still", "/still/" + id + ".png"},
            {"showTitle", "A show"},
            {"season", 1},
            {"episode", i + 1},
            {"progress", i % 3 ? 0.0 : 0.4}};
}

QJsonObject storedHome()
{
    const char *kinds[] = {"continue", "watchlist", "recent", "recent", "recommendation", "recommendation", "recent",
                           "picks"};
    QJsonArray sections;
    for (int row = 0; row < 8; ++row) {
        QJsonArray items;
        for (int i = 0; i < 20; ++i)
            items.append(card(row, i));
        sections.append(QJsonObject{{"kind", kinds[row]},
                                    {"title", QStringLiteral("Library %1").arg(row)},
                                    {"rowType", "topInGenre"},
                                    {"param", "Drama"},
                                    {"libraryName", "Films"},
                                    {"items", items}});
    }
    QJsonObject hero = card(9, 0);
    hero.insert("type", "Movie");
    hero.insert("backdrop", "/backdrop/h1.png");
    hero.insert("overview", "An overview of a few lines that the hero shows below its facts, as a real one would.");
    hero.insert("genres", QJsonArray{"Drama", "Thriller"});
    hero.insert("runtimeMinutes", 121);
    return {{"hero", hero}, {"sections", sections}};
}

// Whether the scene holds the home page with its data, hero and first tile
// (or, `waiting`, the page with its spinner).
bool homeShown(QQuickWindow *window, bool waiting)
{
    QQuickItem *page = findNamed(window->contentItem(), QStringLiteral("homeScreen"));
    if (!page)
        return false;
    if (waiting) {
        QQuickItem *spinner = findNamed(page, QStringLiteral("homeSpinner"));
        return spinner && spinner->isVisible();
    }
    QObject *state = page->property("homeState").value<QObject *>();
    if (!state || !state->property("hasData").toBool())
        return false;
    QQuickItem *hero = findNamed(page, QStringLiteral("homeHero"));
    QQuickItem *row = findNamed(page, QStringLiteral("homeRow0"));
    return hero && hero->isVisible() && hero->height() > 0 && row && findNamed(row, QStringLiteral("tile0"));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Home page benchmark"));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs (default 15)."),
                                        QStringLiteral("N"), QStringLiteral("15"));
    const QCommandLineOption withoutCopyOption(QStringLiteral("without-copy"),
                                               QStringLiteral("No stored copy: time the page's spinner."));
    parser.addOption(runsOption);
    parser.addOption(withoutCopyOption);
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const bool withoutCopy = parser.isSet(withoutCopyOption);

    loadBundledFonts();
    fixtures::SignedInSession fixture({.start = fixtures::SessionStart::Attached,
                                       .stage = Stage::Profiles,
                                       .instance = true,
                                       .prepare = [](fixtures::SignedInSession &f) {
                                           // The server's own answers come long after the measure.
                                           f.server().route("GET", "/api/home",
                                                            Reply::json(QJsonObject{}).delay(60000));
                                           f.server().route("GET", "/api/libraries", Reply::json(QJsonArray{}));
                                           f.server().route("GET", "/api/modules", Reply::json(QJsonObject{}));
                                           f.server().route("GET", "/api/federation/servers",
                                                            Reply::json(QJsonArray{}));
                                           f.server().route("GET", "/api/wrapped", Reply::json(QJsonObject{}));
                                       }});
    Session &session = fixture.session();
    if (!withoutCopy)
        session.setCachedHome(storedHome());

    QQmlApplicationEngine engine;
    registerOrveloQml(&engine);
    Navigator::instance()->setEngine(&engine);
    engine.loadData(QByteArray(appWindowQml), QUrl(QStringLiteral("qrc:/bench/HomeBench.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;

    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> shownInSync{false};
    std::atomic<bool> measuring{false};
    std::atomic<qint64> swappedAt{-1};
    // The sync step runs while the GUI thread waits: the scene can be read.
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] {
        if (measuring && !shownInSync && homeShown(window, withoutCopy))
            shownInSync = true;
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (measuring && shownInSync && swappedAt < 0)
            swappedAt = clock.nsecsElapsed();
    }, Qt::DirectConnection);

    spin(1500);
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        session.go(Stage::Profiles);
        spin(700);
        shownInSync = false;
        swappedAt = -1;
        measuring = true;
        const qint64 start = clock.nsecsElapsed();
        session.go(Stage::Ready);
        QElapsedTimer limit;
        limit.start();
        while (swappedAt < 0 && limit.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        measuring = false;
        if (swappedAt < 0) {
            std::fprintf(stderr, "run %d: the home page never showed\n", run + 1);
            return 1;
        }
        ms.push_back((swappedAt - start) / 1e6);
        std::printf("run %2d: %.1f ms\n", run + 1, ms.back());
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("ready to the first frame showing %s, %d runs:\n"
                "  first %.1f ms, median %.1f ms, best %.1f ms, worst %.1f ms\n",
                withoutCopy ? "the home page's spinner (no stored copy)"
                            : "the stored home page (hero + 8 rows of 20)",
                runs, ms.front(), sorted[sorted.size() / 2], sorted.front(), sorted.back());
    return 0;
}
