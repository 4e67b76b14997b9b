// The update dialog's install: its progress, its failure line (any failure,
// so the buttons come back) and an install that outlives the dialog.
#include "test_program.h"
#include "admin/update_dialog_state.h"
#include "core/net/api.h"
#include "fault_server.h"
#include "recording_launcher.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using fixtures::RecordingLauncher;
using fixtures::Reply;

// Runs an update install through UpdateDialogState and checks what it leaves behind: progress,
// error code, close request and the launcher's recorded starts. Cases take a session from
// attached(), set the routes or API base they need, give the state the map from offered(), then
// wait on runInstall with a RecordingLauncher. Routes and base must stand before runInstall, which
// uses them at once. An install that started keeps installing() true, while a failure clears it
// and sets an error code.
class TestUpdateDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void anInstallEndsAsItShould_data();
    void anInstallEndsAsItShould();
    void closingTheDialogDoesNotStopIt();
    void progressAsTheUpdaterReportsIt_data();
    void progressAsTheUpdaterReportsIt();
    void brokenTransferEnablesTheButtons();

private:
    // TMPDIR points here for the whole run, so the directory lives as long as the test object and
    // is removed with it.
    QTemporaryDir m_tmp;
};

namespace {

// 10 bytes repeated 20000 times make 200000, the number the progress rows divide by their size.
const QByteArray installer = QByteArray("installer ").repeated(20000);

// Has no "size" key; progressAsTheUpdaterReportsIt inserts one for the rows that need it.
QVariantMap offered()
{
    return {{"latest", "2.0"}, {"updateAvailable", true}, {"downloadUrl", "/dl/setup"},
            {"checksumUrl", "/dl/setup.sha256"}};
}

// Serves only the installer; the checksum route is left to the caller. The caller must hold the
// session until the install ends, as the server and API are reached through it.
std::unique_ptr<fixtures::SignedInSession> attached()
{
    auto f = std::make_unique<fixtures::SignedInSession>(
        fixtures::SessionOptions{.start = fixtures::SessionStart::Attached, .instance = true});
    f->server().route("GET", "/dl/setup", Reply::text(installer, 200, "application/octet-stream"));
    return f;
}

} // namespace

void TestUpdateDialog::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    // Qt takes its temporary path from TMPDIR on Unix, so this must run before the first install.
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
}

void TestUpdateDialog::anInstallEndsAsItShould_data()
{
    QTest::addColumn<QByteArray>("checksum");
    // A negative status is no HTTP status: it tells the test to point the API at an address
    // without a server.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error"); // empty: started and closed

    const QByteArray digest = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    QTest::newRow("started") << digest << 200 << "";
    QTest::newRow("checksum refused") << digest << 404 << "download_failed";
    // The checksum itself arrives well, with status 200, so only the comparison with the
    // installer's digest can fail.
    QTest::newRow("damaged") << QByteArray("00") << 200 << "checksum_mismatch";
    // Not an UpdateFailure: the bar still ends and the code shows.
    QTest::newRow("no server") << digest << -1 << "network";
}

void TestUpdateDialog::anInstallEndsAsItShould()
{
    QFETCH(QByteArray, checksum);
    QFETCH(int, status);
    QFETCH(QString, error);

    const auto f = attached();
    if (status < 0)
        f->session().api()->setBase(QStringLiteral("http://127.0.0.1:1"));
    else
        f->server().route("GET", "/dl/setup.sha256", Reply::text(checksum, status));
    UpdateDialogState state;
    state.setCheck(offered());
    // Planted so that the "started" row, which expects an empty error, proves that a new install
    // clears the old one.
    state.setError(QStringLiteral("an earlier failure"));
    QSignalSpy closing(&state, &UpdateDialogState::closeRequested);
    QList<double> seen;
    // Samples are taken only while installing, so a value set after a failure has ended the
    // install does not count.
    connect(&state, &UpdateDialogState::progressChanged, this, [&] {
        if (state.installing())
            seen.append(state.progress());
    });
    RecordingLauncher launcher;
    fixtures::wait(state.runInstall(&launcher));

    // A started install ends the app; the bar stays until then.
    QCOMPARE(state.installing(), error.isEmpty());
    QCOMPARE(state.error(), error);
    QCOMPARE(closing.count(), error.isEmpty() ? 1 : 0);
    QCOMPARE(launcher.starts.size(), error.isEmpty() ? 1 : 0);
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.first(), 0.0);
    // Both of these rows receive the whole installer before they end, so the bar has reached 1.
    // The other failures make no claim about the last value.
    if (error.isEmpty() || error == QLatin1String("checksum_mismatch"))
        QCOMPARE(seen.last(), 1.0);
}

void TestUpdateDialog::closingTheDialogDoesNotStopIt()
{
    const auto f = attached();
    // The delayed checksum answer keeps the install unfinished while the state is deleted.
    f->server().route("GET", "/dl/setup.sha256",
                      Reply::text(QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex()).delay(200));
    RecordingLauncher launcher;
    auto *state = new UpdateDialogState;
    state->setCheck(offered());
    auto running = state->runInstall(&launcher);
    // From here the task must do without the state; the launcher has to stay alive, since the
    // install still uses it.
    delete state;
    fixtures::wait(std::move(running));
    QCOMPARE(launcher.starts.size(), 1);
    QCOMPARE(launcher.quits, QList<int>{0});
}

void TestUpdateDialog::progressAsTheUpdaterReportsIt_data()
{
    QTest::addColumn<qint64>("size"); // the check's size; 0: none
    QTest::addColumn<double>("progress");
    QTest::addColumn<int>("percent");

    // The installer comes without Content-Length: the check's size counts.
    QTest::newRow("no size: no fraction") << qint64(0) << 0.0 << 0;
    // 200000 / 200803 is about 0.996, so 99.6 percent is rounded to 100, not cut to 99.
    QTest::newRow("0.996") << qint64(200803) << 200000.0 / 200803 << 100;
    // 200000 / 153846 is about 1.3: a size that was too small is not capped, and the percent reads
    // 130.
    QTest::newRow("above 1") << qint64(153846) << 200000.0 / 153846 << 130;
}

void TestUpdateDialog::progressAsTheUpdaterReportsIt()
{
    QFETCH(qint64, size);
    QFETCH(double, progress);
    QFETCH(int, percent);
    // The rows' fractions are written for this length; a changed installer should fail here first.
    QCOMPARE(installer.size(), 200000);

    const auto f = attached();
    Reply body = Reply::text(installer, 200, "application/octet-stream");
    f->server().route("GET", "/dl/setup", body.unsized());
    f->server().route("GET", "/dl/setup.sha256",
                      Reply::text(QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex()));
    QVariantMap check = offered();
    if (size > 0)
        check.insert("size", size);
    UpdateDialogState state;
    state.setCheck(check);
    RecordingLauncher launcher;
    fixtures::wait(state.runInstall(&launcher));
    // Started: the bar stays with the last fraction until the app ends.
    QCOMPARE(launcher.starts.size(), 1);
    QVERIFY(state.installing());
    QCOMPARE(state.progress(), progress);
    QCOMPARE(state.percent(), percent);
}

void TestUpdateDialog::brokenTransferEnablesTheButtons()
{
    fixtures::FaultServer broken(fixtures::FaultServer::Mode::CloseMidBody);
    QVERIFY(broken.listen());
    const auto f = attached();
    // The download paths carry no host, so moving the base sends them to the server that breaks
    // off the body.
    f->session().api()->setBase(broken.baseUrl().toString());
    UpdateDialogState state;
    state.setCheck(offered());
    RecordingLauncher launcher;
    fixtures::wait(state.runInstall(&launcher));
    QVERIFY(!state.installing());
    QCOMPARE(state.error(), QStringLiteral("network"));
    QVERIFY(launcher.starts.isEmpty());
}

ORVELO_TEST_MAIN(TestUpdateDialog)
#include "test_update_dialog.moc"
