#pragma once

// What the benchmarks of the real client share: this program started again
// as its own server (a process of its own, so the figures of this process
// are the client's), and the client as the program starts it, signed in,
// showing the shell in a window of 1440 x 900.
#include "window_driver.h"
#include "core/artwork/disk_image_cache.h"
#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/session/prefs.h"
#include "core/session/secure_store.h"
#include "core/session/session.h"
#include "core/style/palettes.h"
#include "core/style/theme_text.h"
#include "main/app_main.h"
#include "main/fonts.h"
#include "core/memory/heap_tuning.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <memory>

// Starts `program` (this program when none) with `arguments` as the
// server, which prints "listening on <address>" once it listens: the
// address, or empty when it did not start within `ms` (said on standard
// error).
inline QString startServer(QProcess &server, const QStringList &arguments, QString program = {}, int ms = 20000)
{
    if (program.isEmpty())
        program = QCoreApplication::applicationFilePath();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    server.setProcessEnvironment(environment);
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(program, arguments);
    QObject::connect(&server, &QProcess::finished, &server, [](int code, QProcess::ExitStatus status) {
        std::fprintf(stderr, "the server ended: %s, exit code %d\n",
                     status == QProcess::CrashExit ? "crashed" : "exited", code);
    });
    QString baseUrl;
    waitFor([&] {
        while (server.canReadLine()) {
            const QByteArray line = server.readLine().trimmed();
            if (line.startsWith("listening on "))
                baseUrl = QString::fromUtf8(line.mid(13));
        }
        return !baseUrl.isEmpty() || server.state() == QProcess::NotRunning;
    }, ms);
    if (baseUrl.isEmpty())
        std::fprintf(stderr, "the server did not start\n");
    return baseUrl;
}

// The client, signed in to the server at an address, its shell on the
// destination page of one name.
class ShellClient
{
public:
    // Null when the account did not load or the page did not come (said
    // on standard error).
    static std::unique_ptr<ShellClient> open(const QString &baseUrl, const QString &pageName,
                                             const QString &token = QStringLiteral("bench-token"))
    {
        auto client = std::unique_ptr<ShellClient>(new ShellClient);
        DiskImageCache::resetForTesting(client->m_dir.filePath(QStringLiteral("cache")));
        std::setlocale(LC_NUMERIC, "C");
        tuneHeap();
        loadBundledFonts();
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QFont font = QGuiApplication::font();
        font.setFamily(ThemeText::family());
        QGuiApplication::setFont(font);
        Session &session = client->m_session;
        session.setPalettes(Palettes::load());
        Session::setInstance(&session);
        session.attach(Api::create(baseUrl, token));
        if (!QCoro::waitFor(session.loadAccount())) {
            std::fprintf(stderr, "the account did not load\n");
            return nullptr;
        }
        session.go(Stage::Ready);
        registerOrveloQml(&client->m_engine);
        Navigator::instance()->setEngine(&client->m_engine);
        client->m_engine.loadData(QByteArray(appWindowQml), QUrl(QStringLiteral("qrc:/bench/ShellBench.qml")));
        const QList<QObject *> roots = client->m_engine.rootObjects();
        client->m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
        if (!client->m_window)
            return nullptr;
        QObject *shell = nullptr;
        waitFor([&] {
            shell = findOfClass(client->m_window->contentItem(), "ShellState");
            return shell && shell->property("count").toInt() > 2;
        }, 10000);
        if (!shell) {
            std::fprintf(stderr, "no shell\n");
            return nullptr;
        }
        client->m_shell = shell;
        client->show(pageName);
        return client;
    }

    // Shows the shell's first destination whose page has this name, or
    // whose label it is ("Films"); false when there is none.
    bool show(const QString &name)
    {
        for (int i = 0; i < m_shell->property("count").toInt(); ++i) {
            m_shell->setProperty("currentIndex", i);
            if (m_shell->property("pageName").toString() == name
                || m_shell->property("pageKey").toString().endsWith(QLatin1Char('-') + name))
                return true;
        }
        return false;
    }

    QQuickWindow *window() const { return m_window; }
    Session &session() { return m_session; }

private:
    ShellClient()
        : m_prefs(m_dir.filePath(QStringLiteral("prefs.ini"))), m_session(DeviceProfile::detect(), &m_prefs, &m_secure)
    {
    }

    QTemporaryDir m_dir;
    Prefs m_prefs;
    MemorySecureStore m_secure;
    Session m_session;
    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
    QObject *m_shell = nullptr;
};
