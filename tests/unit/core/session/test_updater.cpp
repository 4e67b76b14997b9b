// The client's update check (the query it sends, how it reads the answer)
// and its install: the checked download into a private folder and the start
// of the installer.
#include "test_program.h"
#include "core/net/api.h"
#include "core/net/body_file.h"
#include "fault_server.h"
#include "core/session/updater.h"
#include "recording_launcher.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSemaphore>
#include <QtTest>
#include <atomic>

namespace {

using fixtures::RecordingLauncher;

QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// What is left of installs in the temporary folder.
QStringList leftovers()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("orvelo-update*")}, QDir::AllEntries | QDir::System);
}

// An install run in the background, for tests that act while it runs.
struct Running
{
    bool done = false;
    std::exception_ptr failure;
};

QCoro::Task<void> runInstall(QCoro::Task<void> install, std::shared_ptr<Running> running)
{
    try {
        co_await std::move(install);
    } catch (...) {
        running->failure = std::current_exception();
    }
    running->done = true;
}

QString failureOf(std::exception_ptr failure)
{
    if (!failure)
        return QStringLiteral("no failure");
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return QString::fromUtf8(typeid(e).name()) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an unknown failure");
    }
}

// A disk as slow as the test makes it: each chunk waits for a permit. The
// writing thread holds it through the gate, so it lives as long as either.
struct SlowDisk
{
    QSemaphore permits;
    // The writes let through (the last may still be on its way to the
    // disk), and the writes that came to the gate: every one before the
    // last of these is on the disk.
    std::atomic<int> chunks{0};
    std::atomic<int> asked{0};
    std::atomic<bool> broken{false};

    static std::function<bool()> gate(std::shared_ptr<SlowDisk> disk)
    {
        return [disk] {
            ++disk->asked;
            // A test that ends without breaking the disk has failed
            // already: its install then fails too, instead of hanging in
            // the writing thread's join.
            if (!disk->permits.tryAcquire(1, 60000) || disk->broken)
                return false;
            ++disk->chunks;
            return true;
        };
    }
    // Every write from now on fails at once, one waiting included.
    void breakDown()
    {
        broken = true;
        permits.release(1 << 20);
    }
};

// An install of "2.0" from a fault server, its installer at /dl/setup, on
// a disk as slow as the test makes it, running in the background. With a
// size, `received` follows what the install took from the network.
// However the test ends, the install ends with it: the disk breaks, which
// fails the install, and nothing waits on the test's gate any more.
struct SlowInstall
{
    explicit SlowInstall(const fixtures::FaultServer &server, std::optional<qint64> size = std::nullopt)
    {
        session.session().attach(Api::create(server.baseUrl().toString(), QStringLiteral("tok")));
        UpdateCheck check;
        check.latest = QStringLiteral("2.0");
        check.size = size;
        check.checksumUrl = QStringLiteral("/dl/setup.sha256");
        check.downloadUrl = QStringLiteral("/dl/setup");
        updater.setWriteGate(SlowDisk::gate(disk));
        const auto track = [received = received, total = size.value_or(0)](double fraction) {
            *received = qint64(fraction * double(total) + 0.5);
        };
        runInstall(updater.install(check, track), running);
    }
    ~SlowInstall()
    {
        disk->breakDown();
        if (!QTest::qWaitFor([running = running] { return running->done; }, 60000))
            qWarning("the install did not end with its test");
    }
    SlowInstall(const SlowInstall &) = delete;
    SlowInstall &operator=(const SlowInstall &) = delete;

    fixtures::SignedInSession session{{.start = fixtures::SessionStart::None}};
    RecordingLauncher launcher;
    std::shared_ptr<SlowDisk> disk = std::make_shared<SlowDisk>();
    std::shared_ptr<qint64> received = std::make_shared<qint64>(0);
    Updater updater{&session.session(), &launcher};
    std::shared_ptr<Running> running = std::make_shared<Running>();
};

// The network layer's part of the installer not yet read.
qint64 bufferedInReply(const Api &api)
{
    qint64 buffered = 0;
    for (QNetworkReply *reply : api.client()->findChildren<QNetworkReply *>())
        buffered += reply->bytesAvailable();
    return buffered;
}

QString partialFile()
{
    const QStringList folders = leftovers();
    return folders.size() == 1 ? QDir(QDir::temp().filePath(folders.first())).filePath("orvelo-update-2.0.exe")
                               : QString();
}

const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                  | QFile::WriteOther | QFile::ExeOther;

} // namespace

using fixtures::FakeServer;
using fixtures::Reply;

class TestUpdater : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void queryOrderAndEncoding_data();
    void queryOrderAndEncoding();
    void readsTheAnswer_data();
    void readsTheAnswer();
    void checkAsksTheSessionsServer();

    void initTestCase();
    void cleanup();
    void install_data();
    void install();
    void progress_data();
    void progress();
    void aLargeInstallerGoesToTheFileAsItArrives();
    void aBodyWithoutLengthWaitsForASlowDisk();
    void theWholeBodyReachesTheFileAfterTheTransferEnds();
    void theApplicationsEndStopsTheInstall();
    void aStalledDownloadRunsNothing();
    void plantedFilesStayAsTheyWere();
    void theRealLauncherStartsOnlyAMatch();

private:
    // A session attached to its fake server; the installer and its checksum
    // at /dl/setup and /dl/setup.sha256.
    std::unique_ptr<fixtures::SignedInSession> attached();
    QTemporaryDir m_tmp;
};

void TestUpdater::queryOrderAndEncoding_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("expected");

    QTest::newRow("windows") << "Windows" << "Production" << "platform=windows&channel=Production&current=1.4.0";
    QTest::newRow("linux") << "Linux" << "Production" << "platform=linux&channel=Production&current=1.4.0";
    QTest::newRow("macos") << "macOS" << "Beta" << "platform=macos&channel=Beta&current=1.4.0";
    QTest::newRow("any other platform") << "Haiku" << "Beta" << "platform=android&channel=Beta&current=1.4.0";
    QTest::newRow("form-encoded values")
        << "Linux" << "Nightly & more=yes" << "platform=linux&channel=Nightly+%26+more%3Dyes&current=1.4.0";
}

void TestUpdater::queryOrderAndEncoding()
{
    QFETCH(QString, platform);
    QFETCH(QString, channel);
    QFETCH(QString, expected);
    QCOMPARE(Updater::query(Updater::platformName(platform), channel, QStringLiteral("1.4.0")), expected);
}

void TestUpdater::readsTheAnswer_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("malformed");
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("downgrade");
    QTest::addColumn<qint64>("size"); // -1: none
    QTest::addColumn<bool>("installable");

    QTest::newRow("flags absent") << QByteArray(R"({"latest":"2.0"})") << false << false << false << qint64(-1)
                                  << false;
    QTest::newRow("size cut toward zero")
        << QByteArray(R"({"updateAvailable":true,"size":2.9,"downloadUrl":"/a","checksumUrl":"/b"})") << false
        << true << false << qint64(2) << true;
    QTest::newRow("nulls are absent") << QByteArray(R"({"isDowngrade":true,"size":null,"checksumUrl":null,"downloadUrl":"/a"})")
                                      << false << false << true << qint64(-1) << false;
    QTest::newRow("a flag as text") << QByteArray(R"({"updateAvailable":"yes"})") << true << false << false
                                    << qint64(-1) << false;
    QTest::newRow("size as text") << QByteArray(R"({"size":"12"})") << true << false << false << qint64(-1) << false;
    QTest::newRow("not an object") << QByteArray("[1]") << true << false << false << qint64(-1) << false;
}

void TestUpdater::readsTheAnswer()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, malformed);
    QFETCH(bool, available);
    QFETCH(bool, downgrade);
    QFETCH(qint64, size);
    QFETCH(bool, installable);

    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    if (malformed) {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, UpdateCheck::fromJson(value));
        return;
    }
    const UpdateCheck check = UpdateCheck::fromJson(value);
    QCOMPARE(check.updateAvailable, available);
    QCOMPARE(check.isDowngrade, downgrade);
    QCOMPARE(check.size.value_or(-1), size);
    QCOMPARE(check.installable(), installable);
}

void TestUpdater::checkAsksTheSessionsServer()
{
    // A device without network addresses, not yet connected.
    fixtures::SignedInSession f({.device = DeviceProfile{QStringLiteral("pc"), QStringLiteral("Linux"),
                                                         QStringLiteral("3.1.0"), QStringLiteral("77")},
                                 .start = fixtures::SessionStart::None,
                                 .addresses = [] { return std::optional<QList<QHostAddress>>(QList<QHostAddress>()); },
                                 .prepare = [](fixtures::SignedInSession &f) {
                                     f.prefs().setString(QStringLiteral("updates.channel"), QStringLiteral("Beta"));
                                 }});
    Session &session = f.session();
    FakeServer &server = f.server();
    Updater updater(&session);
    // No server yet: the Api's own failure.
    try {
        fixtures::wait(updater.check());
        QFAIL("checked without a server");
    } catch (const ApiException &e) {
        QCOMPARE(e.error(), "network");
    }

    server.route("GET", "/api/clients/update",
                 Reply::json(QJsonObject{{"channel", "Beta"}, {"latest", "3.2.0"}, {"updateAvailable", true}}));
    session.attach(Api::create(server.baseUrl().toString(), QStringLiteral("tok")));
    const UpdateCheck check = fixtures::wait(updater.check());
    QCOMPARE(check.latest, QStringLiteral("3.2.0"));
    QVERIFY(check.updateAvailable);
    QCOMPARE(server.last().query.toString(QUrl::FullyEncoded), "platform=linux&channel=Beta&current=3.1.0");
    QCOMPARE(server.last().header("authorization"), "Bearer tok");

    server.route("GET", "/api/clients/update", Reply::json(QJsonObject{{"error", "no_channel"}}, 404));
    try {
        fixtures::wait(updater.check());
        QFAIL("a refused check succeeded");
    } catch (const ApiException &e) {
        QCOMPARE(e.error(), "no_channel");
    }
}

void TestUpdater::initTestCase()
{
    // Installs use the temporary folder: this test's own.
    QVERIFY(m_tmp.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
}

void TestUpdater::cleanup()
{
    for (const QString &name : leftovers())
        QDir(QDir::temp().filePath(name)).removeRecursively();
    Api::transferIdleTimeout = std::chrono::seconds(20);
}

std::unique_ptr<fixtures::SignedInSession> TestUpdater::attached()
{
    return std::make_unique<fixtures::SignedInSession>(
        fixtures::SessionOptions{.start = fixtures::SessionStart::Attached});
}

void TestUpdater::install_data()
{
    QTest::addColumn<QByteArray>("checksum"); // "<digest>" stands for the installer's
    QTest::addColumn<int>("checksumStatus");
    QTest::addColumn<int>("installerStatus");
    QTest::addColumn<QString>("downloadUrl"); // "<port>" stands for the server's
    QTest::addColumn<QVariant>("latest");     // invalid: none
    QTest::addColumn<QString>("failure");     // empty: started
    QTest::addColumn<int>("installerRequests");
    QTest::addColumn<QString>("name");

    const QString dl = QStringLiteral("/dl/setup");
    QTest::newRow("lower-case digest") << QByteArray("<digest>") << 200 << 200 << dl << QVariant("2.0.1") << ""
                                       << 1 << "orvelo-update-2.0.1.exe";
    QTest::newRow("upper case, blank, file name")
        << QByteArray("  <DIGEST>  orvelo-update-2.0.1.exe\n") << 200 << 200 << dl << QVariant("2.0.1") << "" << 1
        << "orvelo-update-2.0.1.exe";
    QTest::newRow("checksum 404") << QByteArray("<digest>") << 404 << 200 << dl << QVariant("2.0.1")
                                  << "download_failed" << 0 << "";
    QTest::newRow("installer 500") << QByteArray("<digest>") << 200 << 500 << dl << QVariant("2.0.1")
                                   << "download_failed" << 1 << "";
    QTest::newRow("installer 302") << QByteArray("<digest>") << 200 << 302 << dl << QVariant("2.0.1")
                                   << "download_failed" << 1 << "";
    QTest::newRow("empty checksum") << QByteArray() << 200 << 200 << dl << QVariant("2.0.1") << "checksum_mismatch"
                                    << 1 << "";
    QTest::newRow("another host") << QByteArray("<digest>") << 200 << 200 << "https://127.0.0.2/dl/setup"
                                   << QVariant("2.0.1") << "download_failed" << 0 << "";
    QTest::newRow("scheme-relative") << QByteArray("<digest>") << 200 << 200 << "//127.0.0.1:<port>/dl/setup"
                                     << QVariant("2.0.1") << "download_failed" << 0 << "";
    QTest::newRow("dot segments") << QByteArray("<digest>") << 200 << 200 << "/api/../dl/setup"
                                  << QVariant("2.0.1") << "download_failed" << 0 << "";
    QTest::newRow("latest climbs out") << QByteArray("<digest>") << 200 << 200 << dl << QVariant("../../x") << ""
                                       << 1 << "orvelo-update.exe";
    QTest::newRow("latest with a backslash") << QByteArray("<digest>") << 200 << 200 << dl << QVariant("a\\b")
                                             << "" << 1 << "orvelo-update.exe";
    QTest::newRow("no latest") << QByteArray("<digest>") << 200 << 200 << dl << QVariant() << "" << 1
                               << "orvelo-update.exe";
}

void TestUpdater::install()
{
    QFETCH(QByteArray, checksum);
    QFETCH(int, checksumStatus);
    QFETCH(int, installerStatus);
    QFETCH(QString, downloadUrl);
    QFETCH(QVariant, latest);
    QFETCH(QString, failure);
    QFETCH(int, installerRequests);
    QFETCH(QString, name);

    const auto f = attached();
    FakeServer &server = f->server();
    const QByteArray installer = QByteArray("MZ installer ").repeated(5000);
    checksum.replace("<digest>", digestOf(installer)).replace("<DIGEST>", digestOf(installer).toUpper());
    server.route("GET", "/dl/setup.sha256", Reply::text(checksum, checksumStatus));
    Reply installerReply = Reply::text(installer, installerStatus, "application/octet-stream");
    if (installerStatus == 302)
        installerReply.header("Location", server.url("/dl/other").toEncoded());
    server.route("GET", "/dl/setup", installerReply);
    server.route("GET", "/dl/other", Reply::text(installer, 200, "application/octet-stream"));
    server.clearRequests();

    UpdateCheck check;
    check.latest = latest.isValid() ? std::optional<QString>(latest.toString()) : std::nullopt;
    check.checksumUrl = QStringLiteral("/dl/setup.sha256");
    check.downloadUrl = QString(downloadUrl).replace("<port>", QString::number(server.port()));
    RecordingLauncher launcher;
    Updater updater(&f->session(), &launcher);
    try {
        fixtures::wait(updater.install(check, {}));
        QVERIFY2(failure.isEmpty(), "installed");
    } catch (const UpdateFailure &e) {
        QCOMPARE(e.code(), failure);
    }
    QCOMPARE(server.count("GET", "/dl/setup"), installerRequests);
    QCOMPARE(server.count("GET", "/dl/other"), 0);
    if (installerRequests > 0) {
        const auto sent = server.requests();
        QCOMPARE(sent.last().header("authorization"), "Bearer tok");
    }

    if (!failure.isEmpty()) {
        QVERIFY(launcher.starts.isEmpty());
        QVERIFY(launcher.quits.isEmpty());
        QCOMPARE(leftovers(), QStringList());
        return;
    }
    QCOMPARE(launcher.starts.size(), 1);
    const RecordingLauncher::Start &start = launcher.starts.first();
    QCOMPARE(QFileInfo(start.program).fileName(), name);
    QCOMPARE(start.arguments, QStringList({"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/CLOSEAPPLICATIONS"}));
    QCOMPARE(start.content, installer);
    // A private folder of its own, not the shared temporary folder.
    QVERIFY(QFileInfo(start.program).path() != QDir::tempPath());
    QCOMPARE(QFileInfo(QFileInfo(start.program).path()).path(), QDir::tempPath());
    QCOMPARE(start.folderPermissions & others, QFile::Permissions());
    QVERIFY(start.permissions & QFile::ExeOwner);
    QCOMPARE(start.permissions & others, QFile::Permissions());
    QCOMPARE(launcher.quits, QList<int>{0});
}

void TestUpdater::progress_data()
{
    QTest::addColumn<bool>("sized");  // Content-Length sent
    QTest::addColumn<qint64>("size"); // the check's, -1: none
    QTest::addColumn<bool>("calls");
    QTest::addColumn<double>("last");

    QTest::newRow("Content-Length") << true << qint64(-1) << true << 1.0;
    QTest::newRow("Content-Length over size") << true << qint64(10) << true << 1.0;
    QTest::newRow("neither") << false << qint64(-1) << false << 0.0;
    QTest::newRow("size below the body") << false << qint64(100000) << true << 3.0;
}

void TestUpdater::progress()
{
    QFETCH(bool, sized);
    QFETCH(qint64, size);
    QFETCH(bool, calls);
    QFETCH(double, last);

    const auto f = attached();
    FakeServer &server = f->server();
    const QByteArray installer(300000, 'x');
    server.route("GET", "/dl/setup.sha256", Reply::text(digestOf(installer)));
    Reply body = Reply::text(installer, 200, "application/octet-stream");
    if (!sized)
        body.unsized();
    server.route("GET", "/dl/setup", body);

    UpdateCheck check;
    check.latest = QStringLiteral("2.0");
    check.size = size >= 0 ? std::optional<qint64>(size) : std::nullopt;
    check.checksumUrl = QStringLiteral("/dl/setup.sha256");
    check.downloadUrl = QStringLiteral("/dl/setup");
    RecordingLauncher launcher;
    QList<double> fractions;
    fixtures::wait(Updater(&f->session(), &launcher).install(check, [&](double fraction) { fractions.append(fraction); }));

    QCOMPARE(launcher.starts.size(), 1);
    QCOMPARE(!fractions.isEmpty(), calls);
    if (calls) {
        QCOMPARE(fractions.last(), last);
        QVERIFY(std::is_sorted(fractions.cbegin(), fractions.cend()));
    }
}

// The installer is never held whole: the network layer keeps at most a
// bounded buffer of it, and what was received is on disk but for the
// file's bounded queue. The digest, summed on the way, still matches the
// file.
void TestUpdater::aLargeInstallerGoesToTheFileAsItArrives()
{
    const auto f = attached();
    FakeServer &server = f->server();
    QByteArray installer(24 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < installer.size(); ++i)
        installer[i] = char((i * 7 + i / 4099) & 0xff);
    server.route("GET", "/dl/setup.sha256", Reply::text(digestOf(installer)));
    server.route("GET", "/dl/setup", Reply::text(installer, 200, "application/octet-stream"));

    UpdateCheck check;
    check.latest = QStringLiteral("2.0");
    check.checksumUrl = QStringLiteral("/dl/setup.sha256");
    check.downloadUrl = QStringLiteral("/dl/setup");
    RecordingLauncher launcher;
    const Api::Client client = f->api()->client();
    qint64 readBuffer = -1;
    qint64 largestLag = 0;
    int midway = 0;
    const auto watch = [&](double fraction) {
        for (QNetworkReply *reply : client->findChildren<QNetworkReply *>()) {
            if (reply->url().path() == QLatin1String("/dl/setup"))
                readBuffer = reply->readBufferSize();
        }
        const QStringList folders = leftovers();
        if (folders.size() != 1 || fraction >= 1)
            return;
        const QFileInfo written(QDir(QDir::temp().filePath(folders.first())).filePath("orvelo-update-2.0.exe"));
        const qint64 received = qint64(fraction * double(installer.size()) + 0.5);
        largestLag = std::max(largestLag, received - written.size());
        ++midway;
    };
    fixtures::wait(Updater(&f->session(), &launcher).install(check, watch));

    QCOMPARE(readBuffer, Updater::readBufferBytes);
    QVERIFY(midway > 0);
    // What was received but is not yet in the file: at most the file's
    // queue.
    QVERIFY2(largestLag <= BodyFile::defaultAhead, qPrintable(QString::number(largestLag)));
    QCOMPARE(launcher.starts.size(), 1);
    QCOMPARE(launcher.starts.first().content, installer);
}

// A server that sends without a length, faster than the disk writes: the
// client holds no more of the installer than its reply's read buffer and
// the file's queue, and the file still ends whole.
void TestUpdater::aBodyWithoutLengthWaitsForASlowDisk()
{
    fixtures::FaultServer server(fixtures::FaultServer::Mode::Endless);
    QVERIFY(server.listen());
    QByteArray pattern(256 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < pattern.size(); ++i)
        pattern[i] = char((i * 7 + i / 251) & 0xff);
    server.setBody(pattern, "application/octet-stream");
    const qint64 size = 96 * 1024 * 1024;
    server.setEndlessLimit(size);
    QByteArray installer;
    while (installer.size() < size)
        installer += pattern;
    server.setPlain("/dl/setup.sha256", digestOf(installer));
    installer.clear();
    // The check tells the size, so the progress tells what the client took
    // from its reply.
    SlowInstall install(server, size);
    SlowDisk &disk = *install.disk;
    const std::shared_ptr<Running> &running = install.running;

    // What the client holds: the reply's unread part, and what it took and
    // the disk has not (the writer waits at the gate, so the file's size is
    // what was written).
    const auto inFile = [&] { return *install.received - QFileInfo(partialFile()).size(); };
    const auto inReply = [&] { return bufferedInReply(*install.session.api()); };
    const qint64 bound = Updater::readBufferBytes + BodyFile::defaultAhead;
    for (int chunk = 1; chunk <= 32; ++chunk) {
        disk.permits.release();
        // The chunk is on the disk once the next write waits at the gate.
        QTRY_VERIFY(disk.asked.load() == chunk + 1 || running->done);
        QVERIFY2(!running->done, qPrintable(failureOf(running->failure)));
        // The client refills what the disk took: the file's queue is full
        // again, unless it took more than it may.
        QTRY_VERIFY(inFile() == BodyFile::defaultAhead || inFile() + inReply() > bound);
        QVERIFY2(inFile() + inReply() <= bound,
                 qPrintable(QStringLiteral("%1 in the file's queue, %2 in the reply").arg(inFile()).arg(inReply())));
    }

    // A faster disk: the rest arrives and the install goes on.
    disk.permits.release(1 << 20);
    QTRY_VERIFY_WITH_TIMEOUT(running->done, 60000);
    QVERIFY2(!running->failure, qPrintable(failureOf(running->failure)));
    QCOMPARE(install.launcher.starts.size(), 1);
    QCOMPARE(install.launcher.starts.first().content.size(), size);
}

// The transfer ends while the file's queue is full and the rest of the
// body still waits in the reply: the install takes that rest to the file
// before it checks and starts the installer. While the file's last
// megabytes wait for the disk, the window goes on.
void TestUpdater::theWholeBodyReachesTheFileAfterTheTransferEnds()
{
    fixtures::FaultServer server(fixtures::FaultServer::Mode::Endless);
    QVERIFY(server.listen());
    QByteArray installer(BodyFile::defaultAhead + 64 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < installer.size(); ++i)
        installer[i] = char((i * 13 + i / 509) & 0xff);
    server.setBody(installer, "application/octet-stream");
    server.setEndlessLimit(installer.size());
    server.setPlain("/dl/setup.sha256", digestOf(installer));
    SlowInstall install(server);
    const std::shared_ptr<Running> &running = install.running;

    // The disk takes nothing until the transfer has ended; what the reply
    // then holds is what its end leaves unread.
    std::optional<qint64> unread;
    QPointer<QNetworkReply> transfer;
    QObject watching; // its connection goes before what it touches
    connect(install.session.api()->client().get(), &QNetworkAccessManager::finished, &watching,
            [&unread, &transfer](QNetworkReply *reply) {
                if (reply->url().path() == QLatin1String("/dl/setup")) {
                    unread = reply->bytesAvailable();
                    transfer = reply;
                }
            });
    QTRY_VERIFY(unread || running->done);
    QVERIFY2(!running->done, qPrintable(failureOf(running->failure)));
    QVERIFY(*unread > 0);

    // The disk takes a chunk at a time until the reply is read out and
    // gone: the install dropped it as it began to wait for the file, and
    // most of the body still waits for the disk. The window turned on to
    // remove the reply; had the wait held the window until the disk took
    // the rest, the disk's gate would have given up and the install failed.
    SlowDisk &disk = *install.disk;
    while (transfer && !running->done) {
        const int asked = disk.asked.load();
        disk.permits.release();
        QTRY_VERIFY(disk.asked.load() > asked || !transfer || running->done);
    }
    QVERIFY2(!running->done, qPrintable(failureOf(running->failure)));
    QVERIFY(QFileInfo(partialFile()).size() < installer.size());

    disk.permits.release(1 << 20);
    QTRY_VERIFY(running->done);
    QVERIFY2(!running->failure, qPrintable(failureOf(running->failure)));
    QCOMPARE(install.launcher.starts.size(), 1);
    QVERIFY(install.launcher.starts.first().content == installer);
}

// Closing the window ends the application's event loop: an install under
// way stops before the loop returns, its transfer aborted and its folder
// gone.
void TestUpdater::theApplicationsEndStopsTheInstall()
{
    fixtures::FaultServer server(fixtures::FaultServer::Mode::Endless);
    QVERIFY(server.listen());
    server.setBody(QByteArray(64 * 1024, 'x'), "application/octet-stream");
    server.setPlain("/dl/setup.sha256", digestOf("x"));
    SlowInstall install(server);
    SlowDisk &disk = *install.disk;
    const std::shared_ptr<Running> &running = install.running;
    disk.permits.release(3);
    QTRY_VERIFY(disk.chunks.load() == 3 || running->done);
    QVERIFY2(!running->done, qPrintable(failureOf(running->failure)));
    QVERIFY(QFileInfo::exists(partialFile()));

    // The disk would take anything now; the end comes first: the window
    // closes and the application's event loop ends.
    disk.permits.release(1 << 20);
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    QCOMPARE(leftovers(), QStringList());
    // Were the loop to run again, the install would end as failed.
    QTRY_VERIFY(running->done);
    QVERIFY(running->failure);
    QVERIFY(install.launcher.starts.isEmpty());
}

void TestUpdater::aStalledDownloadRunsNothing()
{
    // The headers promise more than ever comes, and the connection stays.
    const auto f = attached();
    FakeServer &server = f->server();
    const QByteArray piece(1000, 'x');
    server.route("GET", "/dl/setup.sha256", Reply::text(digestOf(piece)));
    server.route("GET", "/dl/setup",
                 Reply::text(piece, 200, "application/octet-stream").header("Content-Length", "100000"));
    Api::transferIdleTimeout = std::chrono::milliseconds(300);

    UpdateCheck check;
    check.latest = QStringLiteral("2.0");
    check.checksumUrl = QStringLiteral("/dl/setup.sha256");
    check.downloadUrl = QStringLiteral("/dl/setup");
    RecordingLauncher launcher;
    QList<double> fractions;
    QVERIFY_THROWS_EXCEPTION(TransferFailed, fixtures::wait(Updater(&f->session(), &launcher)
                                                                 .install(check, [&](double x) { fractions.append(x); })));
    QCOMPARE(fractions, QList<double>{0.01});
    QVERIFY(launcher.starts.isEmpty());
    QCOMPARE(leftovers(), QStringList());
}

void TestUpdater::plantedFilesStayAsTheyWere()
{
    // Another user of the shared temporary folder plants a file and a link
    // under the names the installer would have had there.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    QFile targetFile(target);
    QVERIFY(targetFile.open(QIODevice::WriteOnly));
    targetFile.write("keep me");
    targetFile.close();
    const QString planted = QDir::temp().filePath(QStringLiteral("orvelo-update-2.0.exe"));
    const QString link = QDir::temp().filePath(QStringLiteral("orvelo-update-2.1.exe"));
    QFile plantedFile(planted);
    QVERIFY(plantedFile.open(QIODevice::WriteOnly));
    plantedFile.write("planted");
    plantedFile.close();
    QVERIFY(QFile::link(target, link));

    const auto f = attached();
    FakeServer &server = f->server();
    const QByteArray installer("the real installer");
    server.route("GET", "/dl/setup.sha256", Reply::text(digestOf(installer)));
    server.route("GET", "/dl/setup", Reply::text(installer, 200, "application/octet-stream"));
    RecordingLauncher launcher;
    for (const QString &latest : {QStringLiteral("2.0"), QStringLiteral("2.1")}) {
        UpdateCheck check;
        check.latest = latest;
        check.checksumUrl = QStringLiteral("/dl/setup.sha256");
        check.downloadUrl = QStringLiteral("/dl/setup");
        fixtures::wait(Updater(&f->session(), &launcher).install(check, {}));
    }
    QCOMPARE(launcher.starts.size(), 2);
    for (const auto &start : launcher.starts) {
        QVERIFY(start.program != planted && start.program != link);
        QCOMPARE(start.content, installer);
    }
    QVERIFY(plantedFile.open(QIODevice::ReadOnly));
    QCOMPARE(plantedFile.readAll(), "planted");
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QVERIFY(targetFile.open(QIODevice::ReadOnly));
    QCOMPARE(targetFile.readAll(), "keep me");
}

void TestUpdater::theRealLauncherStartsOnlyAMatch()
{
    // A stand-in installer: a script that writes its arguments to a file.
    QTemporaryDir out;
    const QString written = out.filePath(QStringLiteral("arguments"));
    const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(written) + "'\n";
    const auto f = attached();
    FakeServer &server = f->server();
    server.route("GET", "/dl/setup", Reply::text(script, 200, "application/octet-stream"));
    UpdateCheck check;
    check.latest = QStringLiteral("2.0");
    check.checksumUrl = QStringLiteral("/dl/setup.sha256");
    check.downloadUrl = QStringLiteral("/dl/setup");

    RecordingLauncher launcher;
    launcher.real = true;
    server.route("GET", "/dl/setup.sha256", Reply::text(digestOf(script + "damaged")));
    QVERIFY_THROWS_EXCEPTION(UpdateFailure, fixtures::wait(Updater(&f->session(), &launcher).install(check, {})));

    server.route("GET", "/dl/setup.sha256", Reply::text(digestOf(script)));
    fixtures::wait(Updater(&f->session(), &launcher).install(check, {}));
    QTRY_VERIFY(QFileInfo(written).size() > 0);
    QFile arguments(written);
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    QCOMPARE(arguments.readAll(), "/VERYSILENT\n/SUPPRESSMSGBOXES\n/NORESTART\n/CLOSEAPPLICATIONS\n");
    QCOMPARE(launcher.starts.size(), 1);
    QCOMPARE(launcher.quits, QList<int>{0});
}

ORVELO_TEST_MAIN(TestUpdater)
#include "test_updater.moc"
