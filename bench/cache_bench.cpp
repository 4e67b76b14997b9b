// Artwork cache benchmark (a program, not a test): a cache folder of many
// files above the trim limit, then
//   - the start-up trim of the first opening (time to the folder, time to
//     the end of the trim, the longest stall of the GUI thread meanwhile);
//   - misses and hits through the server image provider against a small
//     server on 127.0.0.1 in a thread of its own, so that the GUI thread's
//     stalls are the client's (one at a time: latency; a burst: total time);
//     a bare GET of the same picture is the yardstick of a miss.
//
//   orvelo-cache-bench [--files N] [--mib M] [--sparse] [--runs R] [--burst B]
//
// Defaults: 10000 files, 320 MiB of real bytes, 200 runs, bursts of 50.
// --sparse makes the files without writing their bytes (fast to set up;
// deleting them is cheaper than deleting real ones).
#include "picture_server.h"
#include "stall_meter.h"
#include "core/net/api.h"
#include "core/artwork/disk_image_cache.h"
#include "core/artwork/image_address.h"
#include "core/artwork/image_provider.h"
#include "task_wait.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {



QByteArray posterJpeg()
{
    // A 300 x 450 poster with enough detail to weigh like a real one.
    QImage image(300, 450, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 255) / 300, (y * 255) / 450, int(random.bounded(256)));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

bool fillFolder(const QString &folder, int files, qint64 total, bool sparse)
{
    if (!QDir().mkpath(folder))
        return false;
    const QDateTime start = QDateTime::currentDateTime().addDays(-30);
    QByteArray chunk(int(total / std::max(files, 1)) + 1, '\0');
    QRandomGenerator random(11);
    for (auto &c : chunk)
        c = char(random.bounded(256));
    qint64 left = total;
    for (int i = 0; i < files; ++i) {
        const qint64 size = left / (files - i);
        left -= size;
        QFile f(folder + u'/' + DiskImageCache::keyOf(QStringLiteral("seed-%1").arg(i)));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        const bool written = sparse ? f.resize(size) : f.write(chunk.constData(), size) == size;
        if (!written || !f.setFileTime(start.addSecs(i), QFileDevice::FileModificationTime))
            return false;
    }
    return true;
}

struct Figures
{
    std::vector<double> ms;
    double median() { return at(0.5); }
    double p90() { return at(0.9); }
    double max() { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double at(double q)
    {
        if (ms.empty())
            return 0;
        std::sort(ms.begin(), ms.end());
        return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))];
    }
};

// Asks the provider for one image and waits for it; answers the picture.
QImage fetch(ImageProvider &provider, const QString &id, QSize size)
{
    QQuickImageResponse *response = provider.requestImageResponse(id, size);
    QEventLoop loop;
    QObject::connect(response, &QQuickImageResponse::finished, &loop, &QEventLoop::quit);
    loop.exec();
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    delete response;
    return factory ? factory->image() : QImage();
}

QString idOf(const QString &source)
{
    return source.mid(QStringLiteral("image://server/").size());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption filesOption(QStringLiteral("files"), QStringLiteral("files in the folder"),
                                   QStringLiteral("n"), QStringLiteral("10000"));
    QCommandLineOption mibOption(QStringLiteral("mib"), QStringLiteral("MiB in the folder"),
                                 QStringLiteral("m"), QStringLiteral("320"));
    QCommandLineOption sparseOption(QStringLiteral("sparse"), QStringLiteral("make sparse files"));
    QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("misses and hits timed"),
                                  QStringLiteral("r"), QStringLiteral("200"));
    QCommandLineOption burstOption(QStringLiteral("burst"), QStringLiteral("images asked for at once"),
                                   QStringLiteral("b"), QStringLiteral("50"));
    parser.addOptions({filesOption, mibOption, sparseOption, runsOption, burstOption});
    parser.process(app);
    const int files = parser.value(filesOption).toInt();
    const qint64 total = parser.value(mibOption).toLongLong() << 20;
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int burst = std::max(1, parser.value(burstOption).toInt());

    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    const QString folder = root.filePath(QStringLiteral("artwork"));
    QElapsedTimer clock;
    clock.start();
    if (!fillFolder(folder, files, total, parser.isSet(sparseOption))) {
        std::fprintf(stderr, "could not fill %s\n", qPrintable(folder));
        return 1;
    }
    std::printf("folder: %d files, %lld bytes%s, made in %.0f ms\n", files, total,
                parser.isSet(sparseOption) ? " (sparse)" : "", clock.nsecsElapsed() / 1e6);

    // --- start-up trim -----------------------------------------------------
    DiskImageCache::resetForTesting(root.path());
    StallMeter stall;
    stall.start();
    clock.restart();
    const auto opened = fixtures::wait(DiskImageCache::dir());
    const double toFolder = clock.nsecsElapsed() / 1e6;
    QFutureWatcher<DiskImageCache::TrimResult> watcher;
    QEventLoop trimLoop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &trimLoop, &QEventLoop::quit);
    watcher.setFuture(DiskImageCache::startupTrim());
    if (!watcher.isFinished())
        trimLoop.exec();
    const double toTrimmed = clock.nsecsElapsed() / 1e6;
    const double trimStall = stall.stopMs();
    const auto trim = watcher.result();
    std::printf("start-up trim: folder answered in %.2f ms; trim done in %.1f ms "
                "(%d of %d files removed, %lld -> %lld bytes); longest GUI stall %.2f ms\n",
                toFolder, toTrimmed, trim.removed, trim.files, trim.before, trim.after, trimStall);
    if (!opened)
        return 1;

    // --- provider: misses, then hits ------------------------------------
    const QByteArray poster = posterJpeg();
    const QByteArray posterAnswer = PictureServer::jpegAnswer(poster);
    PictureServer server([&posterAnswer](const QByteArray &) -> const QByteArray & { return posterAnswer; });
    const quint16 port = server.start();
    if (!port)
        return 1;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const auto api = Api::create(base, QStringLiteral("bench-token"));
    ImageProvider::currentApi = [api] { return api; };
    ImageProvider provider;
    const QSize tileSize(320, 0); // a 160-wide tile at a device pixel ratio of 2

    QStringList ids;
    for (int i = 0; i < runs + burst; ++i)
        ids << idOf(ImageAddress::sourceOf(api.get(), QStringLiteral("thumb"),
                                           QStringLiteral("/bench/%1.jpg").arg(i)));

    // Yardstick: the same picture fetched by a bare client, neither decoded
    // nor stored (what the fake server and loopback cost).
    Figures plain;
    double plainStall = 0;
    {
        QNetworkAccessManager bare;
        stall.start();
        for (int i = 0; i < runs; ++i) {
            clock.restart();
            QNetworkReply *reply = bare.get(
                QNetworkRequest(QUrl(base + QStringLiteral("/api/images/thumb/plain/%1.jpg").arg(i))));
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            if (reply->readAll().size() != poster.size())
                return 1;
            delete reply;
            plain.ms.push_back(clock.nsecsElapsed() / 1e6);
        }
        plainStall = stall.stopMs();
    }

    Figures misses;
    Figures hits;
    stall.start();
    for (int i = 0; i < runs; ++i) {
        clock.restart();
        if (fetch(provider, ids[i], tileSize).isNull())
            return 1;
        misses.ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    const double missStall = stall.stopMs();
    DiskImageCache::pool()->waitForDone(); // the writes
    stall.start();
    for (int i = 0; i < runs; ++i) {
        clock.restart();
        if (fetch(provider, ids[i], tileSize).isNull())
            return 1;
        hits.ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    const double hitStall = stall.stopMs();
    const int requests = server.requests() - runs; // less the yardstick's

    // A burst: a row's worth asked for at once, all misses then all hits.
    const auto runBurst = [&](int from) {
        std::vector<QQuickImageResponse *> responses;
        int left = burst;
        QEventLoop loop;
        clock.restart();
        for (int i = 0; i < burst; ++i) {
            QQuickImageResponse *response = provider.requestImageResponse(ids[from + i], tileSize);
            QObject::connect(response, &QQuickImageResponse::finished, &loop, [&] {
                if (--left == 0)
                    loop.quit();
            });
            responses.push_back(response);
        }
        loop.exec();
        const double ms = clock.nsecsElapsed() / 1e6;
        qDeleteAll(responses);
        return ms;
    };
    stall.start();
    const double burstMiss = runBurst(runs);
    DiskImageCache::pool()->waitForDone();
    const double burstHit = runBurst(runs);
    const double burstStall = stall.stopMs();

    std::printf("poster: %lld bytes JPEG 300x450, decoded at width %d\n", qint64(poster.size()),
                tileSize.width());
    std::printf("bare GET of the picture   (%d runs): median %.2f ms, p90 %.2f ms, max %.2f ms; "
                "longest GUI stall %.2f ms\n",
                runs, plain.median(), plain.p90(), plain.max(), plainStall);
    std::printf("miss through the provider (%d runs): median %.2f ms, p90 %.2f ms, max %.2f ms; "
                "longest GUI stall %.2f ms\n",
                runs, misses.median(), misses.p90(), misses.max(), missStall);
    std::printf("hit through the provider  (%d runs): median %.2f ms, p90 %.2f ms, max %.2f ms; "
                "longest GUI stall %.2f ms\n",
                runs, hits.median(), hits.p90(), hits.max(), hitStall);
    std::printf("server requests for %d misses and %d hits: %d\n", runs, runs, requests);
    std::printf("burst of %d at once: misses %.1f ms, hits %.1f ms; longest GUI stall %.2f ms\n", burst,
                burstMiss, burstHit, burstStall);
    return 0;
}
