// The client's update check: the query it sends and how it reads the
// answer.
#include "core/net/api.h"
#include "core/session/updater.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonObject>
#include <QtTest>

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

QTEST_MAIN(TestUpdater)
#include "test_updater.moc"
