// The artwork disk cache, the image source that loads through it and the
// server image provider, against fake servers on loopback: file names,
// hits and misses, what is stored, the start-up trim, the origin rule for
// the authorization header and the provider end to end (also inside a QML
// engine).
#include "test_program.h"
#include "core/net/api.h"
#include "core/artwork/cached_network_image.h"
#include "core/session/clock.h"
#include "core/artwork/disk_image_cache.h"
#include "core/artwork/image_address.h"
#include "core/artwork/image_provider.h"
#include "fake_server.h"
#include "fault_server.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using fixtures::FakeServer;
using fixtures::FaultServer;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using fixtures::Reply;

namespace {

QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QByteArray png = pngOf(64, 32);

struct Loaded
{
    QImage image;
    std::optional<ImageLoadFailed> failure;
};

Loaded load(const CachedNetworkImage &source, QSize size = {})
{
    try {
        Loaded loaded{fixtures::wait(source.load(size)), std::nullopt};
        // Writes are not waited for by the load; let them land.
        DiskImageCache::pool()->waitForDone();
        return loaded;
    } catch (const ImageLoadFailed &e) {
        DiskImageCache::pool()->waitForDone();
        return {QImage(), e};
    }
}

QByteArray contentOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file of `size` bytes (sparse: nothing is written) last used at `time`.
void makeFile(const QString &file, qint64 size, const QDateTime &time)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(f.resize(size));
    QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
}

void setTime(const QString &file, const QDateTime &time)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
}

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

QByteArray jpegOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Answers every request with a 200 that announces the whole body, sends only
// its first part and closes: a transfer broken off.
class CutShortServer : public QTcpServer
{
public:
    explicit CutShortServer(QByteArray body) : m_body(std::move(body))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: "
                                  + QByteArray::number(m_body.size()) + "\r\n\r\n"
                                  + m_body.left(m_body.size() * 2 / 3));
                    socket->flush();
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

private:
    QByteArray m_body;
};

const QDateTime epoch(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);

// Waits for a provider's response and gives its picture (null on failure).
QImage await(QQuickImageResponse *response, QString *error = nullptr)
{
    QSignalSpy finished(response, &QQuickImageResponse::finished);
    if (!finished.wait(20000))
        qWarning("the image response did not finish");
    if (error)
        *error = response->errorString();
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    QImage image = factory ? factory->image() : QImage();
    delete response;
    DiskImageCache::pool()->waitForDone();
    return image;
}

QString idOf(const QString &source)
{
    const QString prefix = QStringLiteral("image://server/");
    return source.startsWith(prefix) ? source.mid(prefix.size()) : QString();
}

// The provider's id of a cached server image.
QString cachedId(const std::shared_ptr<Api> &api, const QString &kind, const QString &path)
{
    return idOf(ImageAddress::sourceOf(api.get(), kind, path));
}

} // namespace

class TestImageCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void keyOf_data();
    void keyOf();
    void imagePath_data();
    void imagePath();
    void sourcesRoundTrip_data();
    void sourcesRoundTrip();
    void foreignSourcesAreRefused_data();
    void foreignSourcesAreRefused();

    void missThenHit();
    void hitRenewsTheTime();
    void sameImageAtTwoAddressesIsStoredTwice();
    void onlyWholePicturesAreStored_data();
    void onlyWholePicturesAreStored();
    void brokenTransferIsNotTaken();
    void downloadThatStopsMovingFails_data();
    void downloadThatStopsMovingFails();
    void badCacheFileIsAMiss_data();
    void badCacheFileIsAMiss();
    void requestedSizeIsHonoured_data();
    void requestedSizeIsHonoured();
    void shapedPictures_data();
    void shapedPictures();
    void withoutFolderEverythingComesFromTheNetwork();

    void trim_data();
    void trim();
    void startupTrimAtTheRealLimits_data();
    void startupTrimAtTheRealLimits();
    void trimRunsOncePerRun();

    void headerOnlyForOwnOrigin_data();
    void headerOnlyForOwnOrigin();
    void providerServesTheSecondRequestFromDisk();
    void providerSendsAuthorizationOnlyToItsServer();
    void providerNeverWaitsForTheNetwork();
    void cancelledRequestFinishesWithoutDownloading();
    void imageItemLoadsThroughTheProvider();
    void sourcesFollowTheSessionsServer();

private:
    QString folder() const { return m_root->filePath(QStringLiteral("artwork")); }

    std::unique_ptr<QTemporaryDir> m_root;
    FakeServer m_server;
    ManualClock m_clock;
    const std::function<std::shared_ptr<Api>()> m_sessionApi = ImageProvider::currentApi;
};

void TestImageCache::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    DiskImageCache::resetForTesting(m_root->path());
    if (!m_server.port())
        QVERIFY(m_server.listen());
    m_server.clearRoutes();
    m_server.clearRequests();
}

void TestImageCache::cleanup()
{
    DiskImageCache::resetForTesting(QString());
    Clock::install(nullptr);
    ImageProvider::currentApi = m_sessionApi;
    Api::transferIdleTimeout = 20s;
}

// --- names and addresses ----------------------------------------------------

void TestImageCache::keyOf_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("key");
    QTest::newRow("digest of the bytes") << "abc" << "a9993e364706816aba3e25717850c26c9cd0d89d";
    QTest::newRow("home address")
        << "http://192.168.1.20:8096/api/images/thumb/a1/b2.jpg"
        << "b2a0e02a09da5bf9cb05444ea99e99a43ea08e85";
    QTest::newRow("outside address of the same image")
        << "https://media.example.org/api/images/thumb/a1/b2.jpg"
        << "9dc862f8798cb67aea24efb5f66ef4691aaa04f2";
    QTest::newRow("UTF-8 bytes") << QString::fromUtf8("http://h/api/images/poster/Amélie.jpg")
                                 << "409599112cabeba5ac1d4d8400499c162e7a7056";
}

void TestImageCache::keyOf()
{
    QFETCH(QString, address);
    QFETCH(QString, key);
    QCOMPARE(DiskImageCache::keyOf(address), key);
    QCOMPARE(DiskImageCache::fileOf(QStringLiteral("/c/artwork"), address),
             QStringLiteral("/c/artwork/") + key);
}

void TestImageCache::imagePath_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // "-" for none

    QTest::newRow("kind and path joined") << "thumb" << "/a1/b2.jpg" << "/api/images/thumb/a1/b2.jpg";
    QTest::newRow("poster") << "poster" << "/x.jpg" << "/api/images/poster/x.jpg";
    QTest::newRow("nothing added between") << "still" << "x.jpg" << "/api/images/stillx.jpg";
    QTest::newRow("an /api/ path unchanged") << "poster" << "/api/photos/7/view" << "/api/photos/7/view";
    QTest::newRow("query kept") << "thumb" << "/a.jpg?tag=3" << "/api/images/thumb/a.jpg?tag=3";
    QTest::newRow("no path") << "thumb" << "" << "-";
    QTest::newRow("dot-dot") << "thumb" << "/../../api/auth/me" << "-";
    QTest::newRow("dot-dot in an /api/ path") << "thumb" << "/api/federation/s1/../../users" << "-";
    QTest::newRow("encoded dot-dot") << "thumb" << "/%2e%2E/x.jpg" << "-";
    QTest::newRow("encoded slash hiding dot-dot") << "thumb" << "/..%2F..%2Fx.jpg" << "-";
    QTest::newRow("back-slash") << "thumb" << "/a\\..\\b.jpg" << "-";
    QTest::newRow("control character") << "thumb" << "/a\r\nb.jpg" << "-";
}

void TestImageCache::imagePath()
{
    QFETCH(QString, kind);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const std::optional<QString> got = ImageAddress::pathOf(kind, path);
    QCOMPARE(got.value_or(QStringLiteral("-")), expected);

    // The source follows the path: none gives "" (the placeholder).
    const auto api = Api::create(QStringLiteral("http://10.0.0.2:8096"), QStringLiteral("t"));
    const QString source = ImageAddress::sourceOf(api.get(), kind, path);
    if (expected == u'-') {
        QCOMPARE(source, QString());
    } else {
        const auto request = ImageProvider::parse(idOf(source));
        QVERIFY(request);
        QCOMPARE(request->address, QStringLiteral("http://10.0.0.2:8096") + expected);
        QCOMPARE(request->mode, ImageProvider::Mode::Cached);
    }
    QCOMPARE(ImageAddress::sourceOf(nullptr, kind, path), QString()); // no Api: placeholder
}

void TestImageCache::sourcesRoundTrip_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("cached");
    QTest::newRow("plain") << "http://127.0.0.1:8096/api/images/thumb/a1/b2.jpg" << true;
    QTest::newRow("query, fragment, escapes")
        << "https://h.example:8443/api/images/poster/a%2Fb%20c.jpg?x=1&y=a+b#f" << true;
    QTest::newRow("non-ASCII") << QString::fromUtf8("http://h/api/images/logo/Amélie ü.png") << false;
    QTest::newRow("direct photo") << "http://h/api/photos/7/view" << false;
}

void TestImageCache::sourcesRoundTrip()
{
    QFETCH(QString, address);
    QFETCH(bool, cached);
    const auto mode = cached ? ImageProvider::Mode::Cached : ImageProvider::Mode::Direct;
    const QString source = ImageProvider::sourceOf(address, mode);
    // The engine hands the provider the URL's path without its first "/".
    const QString id = QUrl(source).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
    QCOMPARE(id, idOf(source));
    const auto request = ImageProvider::parse(id);
    QVERIFY(request);
    QCOMPARE(request->address, address);
    QCOMPARE(request->mode, mode);
    QVERIFY(!request->shape.cover);

    // A shaped source keeps both, and carries the radius as a share of the width.
    const auto shaped = ImageProvider::parse(idOf(ImageProvider::shaped(source, 14, 160)));
    QVERIFY(shaped);
    QCOMPARE(shaped->address, address);
    QCOMPARE(shaped->mode, mode);
    QVERIFY(shaped->shape.cover);
    QCOMPARE(shaped->shape.radius, 0.0875);
    const auto square = ImageProvider::parse(idOf(ImageProvider::shaped(source, 0, 160)));
    QVERIFY(square);
    QCOMPARE(square->shape, (ImageShape{true, 0}));
}

void TestImageCache::foreignSourcesAreRefused_data()
{
    QTest::addColumn<QString>("id");
    const auto encode = [](const char *text) {
        return QString::fromLatin1(QByteArray(text).toBase64(QByteArray::Base64UrlEncoding
                                                             | QByteArray::OmitTrailingEquals));
    };
    QTest::newRow("local file") << QStringLiteral("cached/") + encode("file:///etc/passwd");
    QTest::newRow("other scheme") << QStringLiteral("direct/") + encode("ftp://h/x.png");
    QTest::newRow("no host") << QStringLiteral("direct/") + encode("http:///x.png");
    QTest::newRow("unknown mode") << QStringLiteral("disk/") + encode("http://h/x.png");
    QTest::newRow("not base64") << QStringLiteral("cached/http://h/x.png");
    QTest::newRow("nothing") << QStringLiteral("cached/");
    QTest::newRow("no mode") << encode("http://h/x.png");
    QTest::newRow("unknown shape") << QStringLiteral("cached/") + encode("http://h/x.png") + u"/round"_s;
    QTest::newRow("radius too long") << QStringLiteral("cached/") + encode("http://h/x.png") + u"/cover-r12345"_s;
    QTest::newRow("negative radius") << QStringLiteral("cached/") + encode("http://h/x.png") + u"/cover-r-5"_s;
    QTest::newRow("a fourth part") << QStringLiteral("cached/") + encode("http://h/x.png") + u"/cover/x"_s;
    QTest::newRow("shape first") << u"cover/cached/"_s + encode("http://h/x.png");
    QTest::newRow("shape and a line end") << QStringLiteral("cached/") + encode("http://h/x.png") + u"/cover\n"_s;
}

void TestImageCache::foreignSourcesAreRefused()
{
    QFETCH(QString, id);
    QVERIFY(!ImageProvider::parse(id));
    // The provider answers such a source with an error and asks nobody.
    ImageProvider provider;
    QString error;
    QVERIFY(await(provider.requestImageResponse(id, {}), &error).isNull());
    QVERIFY(!error.isEmpty());
    QCOMPARE(m_server.requests().size(), 0);
}

// --- loads --------------------------------------------------------------------

void TestImageCache::missThenHit()
{
    m_server.route("GET", "/api/images/thumb/p.png", Reply::text(png, 200, "image/png"));
    const QString address = m_server.url(QStringLiteral("/api/images/thumb/p.png")).toString();
    const CachedNetworkImage source(address, {{"Authorization", "Bearer t"}});

    const Loaded first = load(source);
    QVERIFY(!first.failure);
    QCOMPARE(first.image.size(), QSize(64, 32));
    QCOMPARE(m_server.count("GET", "/api/images/thumb/p.png"), 1);
    QCOMPARE(m_server.last().header("authorization"), QByteArray("Bearer t"));
    // Stored under its key, whole, and nothing else (no temporary file left).
    QCOMPARE(filesIn(folder()), QStringList{DiskImageCache::keyOf(address)});
    QCOMPARE(contentOf(DiskImageCache::fileOf(folder(), address)), png);

    const Loaded second = load(source);
    QVERIFY(!second.failure);
    QCOMPARE(second.image, first.image);
    QCOMPARE(m_server.count("GET", "/api/images/thumb/p.png"), 1); // from disk
}

void TestImageCache::hitRenewsTheTime()
{
    const QString address = m_server.url(QStringLiteral("/api/images/thumb/p.png")).toString();
    QVERIFY(QDir().mkpath(folder()));
    const QString file = DiskImageCache::fileOf(folder(), address);
    writeFile(file, png);
    setTime(file, epoch);
    m_clock.setNow(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
    Clock::install(&m_clock);

    const Loaded hit = load(CachedNetworkImage(address, {}));
    QVERIFY(!hit.failure);
    QCOMPARE(m_server.requests().size(), 0);
    QCOMPARE(QFileInfo(file).lastModified().toUTC(), m_clock.now());
    QCOMPARE(contentOf(file), png);
}

void TestImageCache::sameImageAtTwoAddressesIsStoredTwice()
{
    m_server.route("GET", "/api/images/thumb/p.png", Reply::text(png, 200, "image/png"));
    m_server.route("GET", "/api/federation/s1/api/images/thumb/p.png", Reply::text(png, 200, "image/png"));
    const QString one = m_server.url(QStringLiteral("/api/images/thumb/p.png")).toString();
    const QString other =
        m_server.url(QStringLiteral("/api/federation/s1/api/images/thumb/p.png")).toString();
    QVERIFY(!load(CachedNetworkImage(one, {})).failure);
    QVERIFY(!load(CachedNetworkImage(other, {})).failure);
    QStringList expected{DiskImageCache::keyOf(one), DiskImageCache::keyOf(other)};
    expected.sort();
    QCOMPARE(filesIn(folder()), expected);
    QCOMPARE(m_server.requests().size(), 2);
}

void TestImageCache::onlyWholePicturesAreStored_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("failedWith");

    QTest::newRow("404 with a picture") << 404 << png << 404;
    QTest::newRow("500") << 500 << QByteArray("{\"error\":\"x\"}") << 500;
    QTest::newRow("200 empty") << 200 << QByteArray() << 200;
    QTest::newRow("200 not a picture") << 200 << QByteArray("<html>login</html>") << 200;
    QTest::newRow("203 with a picture") << 203 << png << 203;
    QTest::newRow("redirect not followed") << 302 << QByteArray() << 302;
}

void TestImageCache::onlyWholePicturesAreStored()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, failedWith);
    Reply reply = Reply::text(body, status, "image/png");
    if (status == 302)
        reply.header("Location", m_server.url(QStringLiteral("/elsewhere.png")).toEncoded());
    m_server.route("GET", "/api/images/thumb/p.png", reply);
    m_server.route("GET", "/elsewhere.png", Reply::text(png, 200, "image/png"));
    const QString address = m_server.url(QStringLiteral("/api/images/thumb/p.png")).toString();

    const Loaded loaded = load(CachedNetworkImage(address, {{"Authorization", "Bearer t"}}));
    QVERIFY(loaded.failure);
    QCOMPARE(loaded.failure->status(), failedWith);
    QCOMPARE(loaded.failure->address(), address);
    QVERIFY(loaded.image.isNull());
    QCOMPARE(filesIn(folder()), QStringList());
    QCOMPARE(m_server.count("GET", "/elsewhere.png"), 0);

    // A failure is not remembered: the next load asks again.
    QVERIFY(load(CachedNetworkImage(address, {})).failure);
    QCOMPARE(m_server.count("GET", "/api/images/thumb/p.png"), 2);
}

void TestImageCache::brokenTransferIsNotTaken()
{
    // Two thirds of a JPEG still decode (the rest grey): only the transfer
    // tells that the picture is not whole.
    const QByteArray jpeg = jpegOf(120, 90);
    QVERIFY(!CachedNetworkImage::decode(jpeg.left(jpeg.size() * 2 / 3), {}).isNull());
    CutShortServer server(jpeg);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString address =
        QStringLiteral("http://127.0.0.1:%1/api/images/thumb/p.jpg").arg(server.serverPort());

    const Loaded loaded = load(CachedNetworkImage(address, {}));
    QVERIFY(loaded.failure);
    QCOMPARE(loaded.failure->status(), 200);
    QCOMPARE(filesIn(folder()), QStringList());
}

void TestImageCache::downloadThatStopsMovingFails_data()
{
    QTest::addColumn<FaultServer::Mode>("mode");
    QTest::addColumn<bool>("loads");
    QTest::newRow("never answers") << FaultServer::Mode::Hang << false;
    QTest::newRow("stalls after the headers") << FaultServer::Mode::StallAfterHeaders << false;
    // Slower in all than the idle limit, but never still for that long.
    QTest::newRow("slow but moving") << FaultServer::Mode::Trickle << true;
}

void TestImageCache::downloadThatStopsMovingFails()
{
    QFETCH(FaultServer::Mode, mode);
    QFETCH(bool, loads);

    Api::transferIdleTimeout = 500ms;
    FaultServer server(mode);
    server.setBody(png, "image/png");
    server.setTrickle(int(png.size() / 8) + 1, 100ms);
    QVERIFY(server.listen());
    const QString address = server.baseUrl().toString() + QStringLiteral("/api/images/thumb/p.png");
    QElapsedTimer timer;
    timer.start();
    const Loaded loaded = load(CachedNetworkImage(address, {}));
    QCOMPARE(!loaded.failure, loads);
    if (loads) {
        QCOMPARE(loaded.image.size(), QSize(64, 32));
        QVERIFY(timer.elapsed() > 500);
    } else {
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(filesIn(folder()), QStringList());
    }
}

void TestImageCache::badCacheFileIsAMiss_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("serverHasIt");
    QTest::addColumn<QByteArray>("afterwards"); // the file's content; "<missing>" when gone

    QTest::newRow("empty file, refetched") << QByteArray() << true << png;
    QTest::newRow("half a picture, refetched") << png.left(png.size() / 2) << true << png;
    QTest::newRow("not a picture, replaced") << QByteArray("garbage") << true << png;
    QTest::newRow("not a picture, deleted when the server fails")
        << QByteArray("garbage") << false << QByteArray("<missing>");
}

void TestImageCache::badCacheFileIsAMiss()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, serverHasIt);
    QFETCH(QByteArray, afterwards);
    if (serverHasIt)
        m_server.route("GET", "/api/images/thumb/p.png", Reply::text(png, 200, "image/png"));
    const QString address = m_server.url(QStringLiteral("/api/images/thumb/p.png")).toString();
    QVERIFY(QDir().mkpath(folder()));
    const QString file = DiskImageCache::fileOf(folder(), address);
    writeFile(file, content);

    const Loaded loaded = load(CachedNetworkImage(address, {}));
    QCOMPARE(m_server.count("GET", "/api/images/thumb/p.png"), 1);
    QCOMPARE(loaded.failure.has_value(), !serverHasIt);
    if (serverHasIt)
        QCOMPARE(loaded.image.size(), QSize(64, 32));
    QCOMPARE(contentOf(file), afterwards);
}

void TestImageCache::requestedSizeIsHonoured_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("own size") << QSize() << QSize(64, 32);
    QTest::newRow("width only") << QSize(16, 0) << QSize(16, 8);
    QTest::newRow("height only") << QSize(0, 8) << QSize(16, 8);
    QTest::newRow("fits inside both") << QSize(32, 4) << QSize(8, 4);
    QTest::newRow("never scaled up") << QSize(640, 0) << QSize(64, 32);
}

void TestImageCache::requestedSizeIsHonoured()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, decoded);
    m_server.route("GET", "/p.png", Reply::text(png, 200, "image/png"));
    const CachedNetworkImage source(m_server.url(QStringLiteral("/p.png")).toString(), {});
    QCOMPARE(load(source, requested).image.size(), decoded);  // from the network
    QCOMPARE(load(source, requested).image.size(), decoded);  // from disk
    QCOMPARE(contentOf(DiskImageCache::fileOf(folder(), source.url())), png); // stored as sent
}

// Three upright bands, green | red | blue, each a third of the width.
QByteArray bandsOf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int x = 0; x < size.width(); ++x) {
        const QRgb colour = x * 3 < size.width() ? qRgb(0, 255, 0) : x * 3 < size.width() * 2 ? qRgb(255, 0, 0)
                                                                                              : qRgb(0, 0, 255);
        for (int y = 0; y < size.height(); ++y)
            image.setPixel(x, y, colour);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void TestImageCache::shapedPictures_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<double>("radius"); // of a box 100 wide; < 0: no shape
    QTest::addColumn<QSize>("decoded");
    QTest::addColumn<bool>("roundCorners");
    // A wide picture covers a tall box by its height; the middle band stays.
    QTest::newRow("cut to a poster") << QSize(300, 100) << QSize(40, 60) << 14.0 << QSize(40, 60) << true;
    QTest::newRow("square corners") << QSize(300, 100) << QSize(40, 60) << 0.0 << QSize(40, 60) << false;
    // Smaller than the box: cut to its proportions, not scaled up.
    QTest::newRow("never scaled up") << QSize(60, 20) << QSize(300, 300) << 30.0 << QSize(20, 20) << true;
    // A circle: the corners are far outside it.
    QTest::newRow("circle") << QSize(90, 90) << QSize(30, 30) << 50.0 << QSize(30, 30) << true;
    // Without both sides of the box there is nothing to cut to.
    QTest::newRow("width only") << QSize(300, 100) << QSize(30, 0) << 14.0 << QSize(30, 10) << false;
    QTest::newRow("no shape") << QSize(300, 100) << QSize(40, 60) << -1.0 << QSize(40, 13) << false;
}

void TestImageCache::shapedPictures()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, requested);
    QFETCH(double, radius);
    QFETCH(QSize, decoded);
    QFETCH(bool, roundCorners);
    m_server.route("GET", "/api/images/thumb/bands.png", Reply::text(bandsOf(picture), 200, "image/png"));
    const auto api = Api::create(m_server.baseUrl().toString(), QStringLiteral("t"));
    QString source = ImageAddress::sourceOf(api.get(), QStringLiteral("thumb"), QStringLiteral("/bands.png"));
    if (radius >= 0)
        source = ImageProvider::shaped(source, radius, 100);
    ImageProvider provider;
    for (const char *from : {"network", "disk"}) {
        QString error;
        const QImage image = await(provider.requestImageResponse(idOf(source), requested), &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(image.size(), decoded);
        const int w = image.width(), h = image.height();
        // The middle is the red band, opaque.
        QCOMPARE(image.pixel(w / 2, h / 2), qRgb(255, 0, 0));
        if (radius < 50) { // the sides of a circle are antialiased
            QCOMPARE(qAlpha(image.pixel(w / 2, 0)), 255);
            QCOMPARE(qAlpha(image.pixel(0, h / 2)), 255);
        }
        for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            QVERIFY2((qAlpha(image.pixel(corner)) == 0) == roundCorners, from);
    }
    QCOMPARE(m_server.count("GET", "/api/images/thumb/bands.png"), 1);
}

void TestImageCache::withoutFolderEverythingComesFromTheNetwork()
{
    // The application cache folder is a file: the folder cannot be made.
    const QString blocked = m_root->filePath(QStringLiteral("blocked"));
    writeFile(blocked, "x");
    DiskImageCache::resetForTesting(blocked);
    QCOMPARE(fixtures::wait(DiskImageCache::dir()), std::nullopt);

    m_server.route("GET", "/p.png", Reply::text(png, 200, "image/png"));
    const CachedNetworkImage source(m_server.url(QStringLiteral("/p.png")).toString(), {});
    QCOMPARE(load(source).image.size(), QSize(64, 32));
    QCOMPARE(load(source).image.size(), QSize(64, 32));
    QCOMPARE(m_server.count("GET", "/p.png"), 2);
    QCOMPARE(contentOf(blocked), QByteArray("x"));
}

// --- trim ---------------------------------------------------------------------

void TestImageCache::trim_data()
{
    // Files by age (oldest first, one minute apart) with their sizes, and the
    // names expected to survive a trim above 1000 bytes down to 800.
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<QStringList>("survivors");

    QTest::newRow("exactly at the limit: untouched")
        << QList<qint64>{400, 300, 300} << QStringList{"f0", "f1", "f2"};
    QTest::newRow("one byte over: oldest first down to the low mark")
        << QList<qint64>{101, 100, 300, 500} << QStringList{"f2", "f3"};
    QTest::newRow("stops as soon as the low mark is reached")
        << QList<qint64>{150, 100, 10, 10, 731} << QStringList{"f2", "f3", "f4"};
    QTest::newRow("exactly at the low mark is enough")
        << QList<qint64>{201, 100, 700} << QStringList{"f1", "f2"};
    QTest::newRow("a big old file is enough")
        << QList<qint64>{900, 100, 100, 100} << QStringList{"f1", "f2", "f3"};
    QTest::newRow("a newest file above the low mark goes too")
        << QList<qint64>{10, 10, 2000} << QStringList{};
    QTest::newRow("empty folder") << QList<qint64>{} << QStringList{};
}

void TestImageCache::trim()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(QStringList, survivors);
    const QString dir = folder();
    QVERIFY(QDir().mkpath(dir));
    // Listed in another order than their age.
    for (int i = int(sizes.size()) - 1; i >= 0; --i)
        makeFile(dir + QStringLiteral("/f%1").arg(i), sizes[i], epoch.addSecs(60 * i));
    // A sub-folder is not a file: neither counted nor entered.
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/sub")));
    makeFile(dir + QStringLiteral("/sub/big"), 5000, epoch.addYears(-1));

    const auto result = DiskImageCache::trim(dir, 1000, 800);
    QCOMPARE(filesIn(dir), survivors);
    QVERIFY(QFile::exists(dir + QStringLiteral("/sub/big")));
    QVERIFY(!result.failed);
    QCOMPARE(result.removed, int(sizes.size() - survivors.size()));
    qint64 left = 0;
    for (const QString &name : survivors)
        left += QFileInfo(dir + u'/' + name).size();
    QCOMPARE(result.after, left);
}

void TestImageCache::startupTrimAtTheRealLimits_data()
{
    // 1 MiB files (sparse, so nothing is written), one a minute older than
    // the next; the newest may carry extra bytes.
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("extra");
    QTest::addColumn<int>("survivors");
    QTest::newRow("320 MiB down to 240 MiB") << 320 << 0 << 240;
    QTest::newRow("exactly 300 MiB untouched") << 300 << 0 << 300;
    QTest::newRow("one byte over 300 MiB") << 300 << 1 << 239;
}

void TestImageCache::startupTrimAtTheRealLimits()
{
    QFETCH(int, files);
    QFETCH(int, extra);
    QFETCH(int, survivors);
    QCOMPARE(DiskImageCache::trimAbove, qint64(300) << 20);
    QCOMPARE(DiskImageCache::trimTo, qint64(240) << 20);
    const auto name = [](int i) { return QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0')); };
    QVERIFY(QDir().mkpath(folder()));
    for (int i = 0; i < files; ++i)
        makeFile(folder() + u'/' + name(i), (qint64(1) << 20) + (i == files - 1 ? extra : 0),
                 epoch.addSecs(60 * i));

    // The first opening of the run answers the folder and trims it.
    QCOMPARE(fixtures::wait(DiskImageCache::dir()), std::optional<QString>(folder()));
    QFuture<DiskImageCache::TrimResult> trimmed = DiskImageCache::startupTrim();
    trimmed.waitForFinished();
    const auto result = trimmed.result();
    QCOMPARE(result.files, files);
    QCOMPARE(result.removed, files - survivors);
    QVERIFY(!result.failed);

    // The newest stay.
    const QStringList left = filesIn(folder());
    QCOMPARE(left.size(), survivors);
    QCOMPARE(left.first(), name(files - survivors));
    QCOMPARE(left.last(), name(files - 1));
}

void TestImageCache::trimRunsOncePerRun()
{
    DiskImageCache::trimAbove = 1000;
    DiskImageCache::trimTo = 800;
    QVERIFY(QDir().mkpath(folder()));
    makeFile(folder() + QStringLiteral("/old"), 600, epoch);
    makeFile(folder() + QStringLiteral("/new"), 600, epoch.addSecs(1));

    const auto first = fixtures::wait(DiskImageCache::dir());
    DiskImageCache::startupTrim().waitForFinished();
    QCOMPARE(filesIn(folder()), QStringList{"new"});

    // Growth during the run is left to the next run.
    makeFile(folder() + QStringLiteral("/newer"), 600, epoch.addSecs(2));
    QCOMPARE(fixtures::wait(DiskImageCache::dir()), first);
    DiskImageCache::pool()->waitForDone();
    QCOMPARE(filesIn(folder()), (QStringList{"new", "newer"}));

    // The next run trims it.
    DiskImageCache::resetForTesting(m_root->path());
    DiskImageCache::trimAbove = 1000;
    DiskImageCache::trimTo = 800;
    QCOMPARE(fixtures::wait(DiskImageCache::dir()), first);
    DiskImageCache::startupTrim().waitForFinished();
    QCOMPARE(filesIn(folder()), QStringList{"newer"});
}

// --- the provider -------------------------------------------------------------

void TestImageCache::headerOnlyForOwnOrigin_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("gets");

    const QString base = QStringLiteral("http://media.home.arpa:8096");
    QTest::newRow("same origin") << base << "http://media.home.arpa:8096/api/images/thumb/a.jpg" << true;
    QTest::newRow("host in other case") << base << "http://MEDIA.home.arpa:8096/x.jpg" << true;
    QTest::newRow("other port") << base << "http://media.home.arpa:8097/x.jpg" << false;
    QTest::newRow("other host") << base << "http://cdn.example.org:8096/x.jpg" << false;
    QTest::newRow("other scheme") << base << "https://media.home.arpa:8096/x.jpg" << false;
    QTest::newRow("look-alike host") << base << "http://media.home.arpa.evil.example:8096/x.jpg" << false;
    QTest::newRow("user info trick") << base << "http://media.home.arpa:8096@evil.example/x.jpg" << false;
    QTest::newRow("default port spelled out")
        << "https://media.example.org" << "https://media.example.org:443/x.jpg" << true;
}

void TestImageCache::headerOnlyForOwnOrigin()
{
    QFETCH(QString, base);
    QFETCH(QString, address);
    QFETCH(bool, gets);
    const auto api = Api::create(base, QStringLiteral("secret"));
    const auto headers = ImageProvider::headersFor(api.get(), QUrl(address));
    QCOMPARE(!headers.isEmpty(), gets);
    if (gets)
        QCOMPARE(headers.first().second, QByteArray("Bearer secret"));
    // Signed out, or no Api: nothing.
    QVERIFY(ImageProvider::headersFor(Api::create(base, std::nullopt).get(), QUrl(address)).isEmpty());
    QVERIFY(ImageProvider::headersFor(nullptr, QUrl(address)).isEmpty());
}

void TestImageCache::providerServesTheSecondRequestFromDisk()
{
    m_server.route("GET", "/api/images/thumb/a1/p.png", Reply::text(png, 200, "image/png"));
    const auto api = Api::create(m_server.baseUrl().toString(), QStringLiteral("t"));
    ImageProvider::currentApi = [api] { return api; };
    const QString id = cachedId(api, QStringLiteral("thumb"), QStringLiteral("/a1/p.png"));
    QVERIFY(!id.isEmpty());
    ImageProvider provider;

    QString error;
    const QImage first = await(provider.requestImageResponse(id, QSize(16, 0)), &error);
    QCOMPARE(error, QString());
    QCOMPARE(first.size(), QSize(16, 8));
    QCOMPARE(m_server.count("GET", "/api/images/thumb/a1/p.png"), 1);
    QCOMPARE(m_server.last().header("authorization"), QByteArray("Bearer t"));

    // Another size of the same image: from disk, no request.
    const QImage second = await(provider.requestImageResponse(id, QSize()));
    QCOMPARE(second.size(), QSize(64, 32));
    QCOMPARE(m_server.requests().size(), 1);

    // A failure reaches the view as an error.
    const QString missing = cachedId(api, QStringLiteral("thumb"), QStringLiteral("/none.png"));
    QVERIFY(await(provider.requestImageResponse(missing, {}), &error).isNull());
    QVERIFY2(error.contains(QStringLiteral("404")), qPrintable(error));
}

void TestImageCache::providerSendsAuthorizationOnlyToItsServer()
{
    FakeServer other;
    QVERIFY(other.listen());
    m_server.route("GET", "/api/photos/7/view", Reply::text(png, 200, "image/png"));
    other.route("GET", "/logos/7.png", Reply::text(png, 200, "image/png"));
    const auto api = Api::create(m_server.baseUrl().toString(), QStringLiteral("t"));
    ImageProvider::currentApi = [api] { return api; };
    ImageProvider provider;

    // A full photo: direct, with the header, never stored.
    const QString photo = idOf(ImageAddress::directSourceOf(api.get(), QStringLiteral("/api/photos/7/view")));
    QVERIFY(photo.startsWith(QStringLiteral("direct/")));
    QCOMPARE(await(provider.requestImageResponse(photo, {})).size(), QSize(64, 32));
    QCOMPARE(await(provider.requestImageResponse(photo, {})).size(), QSize(64, 32));
    QCOMPARE(m_server.count("GET", "/api/photos/7/view"), 2);
    QCOMPARE(m_server.last().header("authorization"), QByteArray("Bearer t"));
    QCOMPARE(filesIn(folder()), QStringList());

    // A channel logo on another port of the same host: no header.
    const QString logo = other.url(QStringLiteral("/logos/7.png")).toString();
    const QString logoId = idOf(ImageProvider::sourceOf(logo, ImageProvider::Mode::Direct));
    QCOMPARE(await(provider.requestImageResponse(logoId, {})).size(), QSize(64, 32));
    QCOMPARE(other.count("GET", "/logos/7.png"), 1);
    QVERIFY(!other.last().hasHeader("authorization"));
}

void TestImageCache::providerNeverWaitsForTheNetwork()
{
    // The answer waits until the test lets it go; a provider that waited
    // for it would get it only from the guard, 20 s later.
    m_server.route("GET", "/api/images/thumb/slow.png", Reply::text(png, 200, "image/png").hold());
    const auto api = Api::create(m_server.baseUrl().toString(), QStringLiteral("t"));
    ImageProvider::currentApi = [api] { return api; };
    ImageProvider provider;
    const QString id = cachedId(api, QStringLiteral("thumb"), QStringLiteral("/slow.png"));

    bool guarded = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [&] {
        guarded = true;
        m_server.releaseHeld();
    });
    guard.start(20000);
    QQuickImageResponse *response = provider.requestImageResponse(id, {});
    QVERIFY2(!guarded, "the request waited");
    guard.stop();
    QSignalSpy finished(response, &QQuickImageResponse::finished);
    // The event loop runs meanwhile: the request goes out, its answer held.
    QTRY_COMPARE(m_server.count("GET", "/api/images/thumb/slow.png"), 1);
    QCOMPARE(finished.count(), 0);
    m_server.releaseHeld();
    QCOMPARE(await(response).size(), QSize(64, 32));
}

void TestImageCache::cancelledRequestFinishesWithoutDownloading()
{
    m_server.route("GET", "/api/images/thumb/p.png", Reply::text(png, 200, "image/png"));
    const auto api = Api::create(m_server.baseUrl().toString(), QStringLiteral("t"));
    ImageProvider::currentApi = [api] { return api; };
    ImageProvider provider;
    const QString id = cachedId(api, QStringLiteral("thumb"), QStringLiteral("/p.png"));

    QQuickImageResponse *response = provider.requestImageResponse(id, {});
    response->cancel();
    QString error;
    QVERIFY(await(response, &error).isNull());
    QVERIFY2(error.contains(QStringLiteral("cancelled")), qPrintable(error));
    QCOMPARE(m_server.requests().size(), 0);
}

void TestImageCache::imageItemLoadsThroughTheProvider()
{
    m_server.route("GET", "/api/images/poster/p.png", Reply::text(png, 200, "image/png"));
    const auto api = Api::create(m_server.baseUrl().toString(), QStringLiteral("t"));
    ImageProvider::currentApi = [api] { return api; };

    QQmlEngine engine;
    ImageProvider::install(&engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nImage { sourceSize.width: 16 }", QUrl());
    std::unique_ptr<QObject> image(component.create());
    QVERIFY2(image, qPrintable(component.errorString()));

    // Image.Ready is 1, Image.Error is 3.
    const auto poster = [&api](const char *path) {
        return ImageAddress::sourceOf(api.get(), QStringLiteral("poster"), QString::fromLatin1(path));
    };
    image->setProperty("source", poster("/p.png"));
    QTRY_COMPARE(image->property("status").toInt(), 1);
    QCOMPARE(image->property("implicitWidth").toReal(), 16.0);
    QCOMPARE(image->property("implicitHeight").toReal(), 8.0);
    QCOMPARE(m_server.last().header("authorization"), QByteArray("Bearer t"));

    image->setProperty("source", poster("/none.png"));
    QTRY_COMPARE(image->property("status").toInt(), 3);
}

void TestImageCache::sourcesFollowTheSessionsServer()
{
    m_server.route("GET", "/api/images/thumb/p.png", Reply::text(png, 200, "image/png"));
    fixtures::SignedInSession f({.start = fixtures::SessionStart::None, .instance = true});
    Session &session = f.session();
    ImageAddress helper;
    QSignalSpy baseChanged(&helper, &ImageAddress::baseChanged);
    QCOMPARE(helper.base(), QString());
    QCOMPARE(helper.source(QStringLiteral("thumb"), QStringLiteral("/p.png")), QString());

    // A server attached: sources carry its address, and the provider finds
    // the session's Api for the header.
    const auto api = Api::create(m_server.baseUrl().toString(), QStringLiteral("t"));
    session.attach(api);
    Q_EMIT session.changed();
    QCOMPARE(baseChanged.count(), 1);
    QCOMPARE(helper.base(), api->baseUrl());
    const QString source = helper.source(QStringLiteral("thumb"), QStringLiteral("/p.png"));
    ImageProvider provider;
    QCOMPARE(await(provider.requestImageResponse(idOf(source), {})).size(), QSize(64, 32));
    QCOMPARE(m_server.last().header("authorization"), QByteArray("Bearer t"));

    // The server's address moves: the same image has a new source, and the
    // old address is no longer the Api's own origin (no header there).
    api->setBase(QStringLiteral("http://127.0.0.1:1"));
    Q_EMIT session.changed();
    QCOMPARE(baseChanged.count(), 2);
    QVERIFY(helper.source(QStringLiteral("thumb"), QStringLiteral("/p.png")) != source);
    QVERIFY(ImageProvider::headersFor(api.get(), m_server.url(QStringLiteral("/p.png"))).isEmpty());
}

ORVELO_TEST_MAIN(TestImageCache)
#include "test_image_cache.moc"
