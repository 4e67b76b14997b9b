// The host program as a user starts it: its window, its exit codes.
#include "test_program.h"
#include "x11_windows.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built program as a child process on a real X display and judges it from outside, by the
// window found under its process id, its exit status and its error output. The set-up finds the
// build directory that both tests start from; a skip or failure there keeps them from running.
// Each test gives the child a fresh home through hostEnvironment.
class TestHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void windowOpensWithTitleAndSizeAndClosesCleanly();
    void missingApplicationLibraryExitsWithOne();

private:
    QString m_build;
};

void TestHost::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server (scripts/test runs the suite under xvfb-run)");
    // Unset, the variable leaves m_build empty, and the next check looks for /orvelo at the file
    // system's root.
    m_build = qEnvironmentVariable("ORVELO_BUILD_DIR");
    QVERIFY(QFile::exists(m_build + "/orvelo"));
    QVERIFY(QFile::exists(m_build + "/data/app.so"));
}

static QProcessEnvironment hostEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited "offscreen" would leave no X window for findByPid to find.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + "/config");
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + "/cache");
    env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    return env;
}

void TestHost::windowOpensWithTitleAndSizeAndClosesCleanly()
{
    // Declared before the process, so destroyed after it: QProcess's destructor ends a child still
    // running before its directories go.
    QTemporaryDir home;
    QProcess host;
    host.setProcessEnvironment(hostEnvironment(home.path()));
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    // Arguments are the application's, never Qt's: "-platform" must not
    // move the window elsewhere.
    host.start(m_build + "/orvelo", {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(host.waitForStarted());

    X11Windows x11;
    QVERIFY(x11.connected());
    std::optional<X11Windows::Window> window;
    // A sanitized program on a busy machine takes a while to show.
    QTRY_VERIFY_WITH_TIMEOUT((window = x11.findByPid(host.processId())).has_value(), 120000);
    // On a timeout the check above returns from the test, so window holds a value here.
    QCOMPARE(window->title, QStringLiteral("Orvelo"));
    QCOMPARE(window->geometry.size(), QSize(1440, 900));
    QCOMPARE(window->geometry.topLeft(), QPoint(10, 10));

    x11.requestClose(window->id);
    QVERIFY(host.waitForFinished(120000));
    // Checked first, since an exit code means nothing after a crash.
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 0);
}

void TestHost::missingApplicationLibraryExitsWithOne()
{
    // A copy of the program with no data/ folder beside it.
    QTemporaryDir dir;
    QVERIFY(QFile::copy(m_build + "/orvelo", dir.filePath("orvelo")));
    QVERIFY(QFile::copy(m_build + "/liborvelo_engine.so", dir.filePath("liborvelo_engine.so")));
    QFile::setPermissions(dir.filePath("orvelo"), QFile::ReadOwner | QFile::ExeOwner);

    QTemporaryDir home;
    QProcess host;
    host.setProcessEnvironment(hostEnvironment(home.path()));
    host.start(dir.filePath("orvelo"), {});
    QVERIFY(host.waitForStarted());
    X11Windows x11;
    bool sawWindow = false;
    // Waiting in 50 ms slices lets the window search run while the program lives; one sighting is
    // kept.
    while (!host.waitForFinished(50))
        sawWindow = sawWindow || x11.findByPid(host.processId()).has_value();
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 1);
    QVERIFY(!sawWindow);
    // Readable because this process keeps QProcess's default separate channels, not forwarded
    // ones.
    QVERIFY(host.readAllStandardError().contains("application library not found"));
}

ORVELO_TEST_GUILESS_MAIN(TestHost)
#include "test_host.moc"
