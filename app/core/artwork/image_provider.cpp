/*
 * Answers the engine's image requests in three stages: the id is parsed, the load is queued to the
 * GUI thread, and the result reaches the response as a queued finished(). The response and the
 * load share an ImageJob through shared pointers, so either side may end first: a deleted response
 * clears its pointer in the job, and the load then reports to nobody. sourceOf and shaped write
 * the text that parse reads, so the format must change on both sides together.
 */
#include "core/artwork/image_provider.h"

#include "core/net/api.h"
#include "core/nav/launch.h"
#include "core/session/session.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QQuickTextureFactory>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cmath>

std::function<std::shared_ptr<Api>()> ImageProvider::currentApi = [] {
    // The engine asks for an image by address alone: no view, so no scope.
    Session *session = Session::instance();
    return session ? session->api() : std::shared_ptr<Api>();
};

namespace {

class ServerImageResponse;

// What the GUI thread's load and the engine's response share. The response
// lives in the engine's loader thread and is deleted there once it has
// reported; the load reaches it only under the lock, while it exists.
class ImageJob
{
public:
    explicit ImageJob(ServerImageResponse *response) : m_response(response) {}

    // Reports the result once: the response emits finished() from its own
    // thread, after the engine has connected to it.
    void finish(QImage image, QString error);
    void detach()
    {
        // Waits for a finish() under way, so the response cannot be destroyed between the test of
        // m_response and the posting of its call.
        QMutexLocker lock(&m_mutex);
        m_response = nullptr;
    }
    // Only raises the flag. serve() still ends in finish(), so a cancelled response that still
    // exists reports finished() too.
    void cancel() { m_cancel->store(true); }
    // Needs no lock: the pointer is set at construction and not replaced, and the flag behind it
    // is atomic.
    const ImageCancel &cancelFlag() const { return m_cancel; }
    QImage image() const
    {
        QMutexLocker lock(&m_mutex);
        return m_image;
    }
    QString error() const
    {
        QMutexLocker lock(&m_mutex);
        return m_error;
    }

private:
    mutable QMutex m_mutex;
    ServerImageResponse *m_response;
    bool m_finished = false;
    QImage m_image;
    QString m_error;
    ImageCancel m_cancel = std::make_shared<std::atomic<bool>>(false);
};

class ServerImageResponse : public QQuickImageResponse
{
public:
    ServerImageResponse() : m_job(std::make_shared<ImageJob>(this)) {}
    ~ServerImageResponse() override { m_job->detach(); }

    const std::shared_ptr<ImageJob> &job() const { return m_job; }

    QQuickTextureFactory *textureFactory() const override
    {
        const QImage image = m_job->image();
        return image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(image);
    }
    QString errorString() const override { return m_job->error(); }
    void cancel() override { m_job->cancel(); }

private:
    std::shared_ptr<ImageJob> m_job;
};

void ImageJob::finish(QImage image, QString error)
{
    QMutexLocker lock(&m_mutex);
    if (m_finished)
        return;
    m_finished = true;
    m_image = std::move(image);
    // A missing picture is given a message even when the load named no reason, so the response has
    // an error to report.
    m_error = m_image.isNull() && error.isEmpty() ? QStringLiteral("no picture") : std::move(error);
    // Posted while the lock is held, so the response exists at this moment. If it is deleted
    // before the event is delivered, Qt drops the event.
    if (m_response) {
        ServerImageResponse *response = m_response;
        QMetaObject::invokeMethod(
            response, [response] { Q_EMIT response->finished(); }, Qt::QueuedConnection);
    }
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The parameters are taken by value because the coroutine outlives the lambda that starts it;
// references to the captures would dangle after the first suspension.
QCoro::Task<void> serve(std::shared_ptr<ImageJob> job, ImageProvider::Request request, QSize requestedSize)
{
    QImage image;
    QString error;
    try {
        // The Api is asked for when the load starts, not when the engine made its request, and the
        // shared pointer holds it during the download. Without an Api the request carries no
        // authorization.
        const std::shared_ptr<Api> api = ImageProvider::currentApi ? ImageProvider::currentApi()
                                                                   : std::shared_ptr<Api>();
        const CachedNetworkImage source(request.address,
                                        ImageProvider::headersFor(api.get(), QUrl(request.address)));
        if (request.mode == ImageProvider::Mode::Cached)
            image = co_await source.load(requestedSize, job->cancelFlag(), request.shape);
        else
            image = co_await source.loadDirect(requestedSize, job->cancelFlag(), request.shape);
    } catch (const ImageLoadFailed &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("the image could not be loaded");
    }
    // Reached after a failure as well, since the handlers above catch whatever the load throws.
    // Without this call the response would not emit finished() and the engine would go on waiting.
    job->finish(std::move(image), std::move(error));
}

} // namespace

ImageProvider::ImageProvider() = default;
ImageProvider::~ImageProvider() = default;

void ImageProvider::install(QQmlEngine *engine)
{
    const QString id = QString::fromLatin1(providerId);
    // The engine takes ownership of the provider, so nothing here deletes it.
    if (!engine->imageProvider(id))
        engine->addImageProvider(id, new ImageProvider);
}

QString ImageProvider::sourceOf(const QString &address, Mode mode)
{
    // The base64url alphabet has no "/", which parse relies on when it splits the id into its
    // parts.
    const QByteArray encoded = address.toUtf8().toBase64(QByteArray::Base64UrlEncoding
                                                         | QByteArray::OmitTrailingEquals);
    return QStringLiteral("image://%1/%2/%3")
        .arg(QLatin1String(providerId),
             mode == Mode::Cached ? QLatin1String("cached") : QLatin1String("direct"),
             QString::fromLatin1(encoded));
}

QString ImageProvider::shaped(const QString &source, double radius, double width)
{
    // The radius becomes a share of the width in ten-thousandths, at most half: 12 of 200 is 0.06,
    // so 600 and "/cover-r600". A width or radius that is not positive, or a share that rounds to
    // 0, gives plain "/cover".
    const int share = width > 0 && radius > 0 ? int(std::lround(std::min(radius / width, 0.5) * 10000)) : 0;
    return source + (share > 0 ? QStringLiteral("/cover-r%1").arg(share) : QStringLiteral("/cover"));
}

std::optional<ImageProvider::Request> ImageProvider::parse(const QString &id)
{
    const QStringList parts = id.split(u'/');
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    Request request{Mode::Cached, {}, {}};
    if (parts[0] == QLatin1String("direct"))
        request.mode = Mode::Direct;
    else if (parts[0] != QLatin1String("cached"))
        return std::nullopt;
    if (parts.size() == 3) {
        // Anchored, so the whole part must match: "cover-r" without digits or with five of them is
        // refused, not cut short.
        static const QRegularExpression shapePattern(
            QRegularExpression::anchoredPattern(QStringLiteral("cover(?:-r([0-9]{1,4}))?")));
        const QRegularExpressionMatch shape = shapePattern.match(parts[2]);
        if (!shape.hasMatch())
            return std::nullopt;
        request.shape.cover = true;
        // Plain "cover" captures no digits, which toInt reads as 0. "cover-r600" gives 0.06, and
        // "cover-r9999" is held to 5000, so 0.5.
        request.shape.radius = std::min(shape.captured(1).toInt(), 5000) / 10000.0;
    }
    // Without the abort option the decoder would skip characters outside the alphabet, and a
    // damaged id could yield a different address.
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    request.address = QString::fromUtf8(decoded.decoded);
    if (!isWebAddress(QUrl(request.address)))
        return std::nullopt;
    return request;
}

CachedNetworkImage::Headers ImageProvider::headersFor(const Api *api, const QUrl &address)
{
    if (!api || !api->isOwnOrigin(address))
        return {};
    return api->authHeaders();
}

QQuickImageResponse *ImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto *response = new ServerImageResponse;
    std::shared_ptr<ImageJob> job = response->job();
    const std::optional<Request> request = parse(id);
    if (!request) {
        // The refusal takes the same queued way as a load's result, so the engine can still
        // connect to the response after this method returns.
        job->finish({}, QStringLiteral("not a server image: %1").arg(id));
        return response;
    }
    // The load runs on the GUI thread, whatever thread asks.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [job, request = *request, requestedSize] { launch(serve(job, request, requestedSize)); },
        Qt::QueuedConnection);
    return response;
}
