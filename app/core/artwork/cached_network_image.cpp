#include "core/artwork/cached_network_image.h"

#include "core/net/api.h"
#include "core/session/clock.h"
#include "core/artwork/disk_image_cache.h"
#include "core/net/reply_wait.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoroFuture>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <cmath>

ImageLoadFailed::ImageLoadFailed(int status, QString address, QString reason)
    : m_status(status), m_address(std::move(address)), m_reason(std::move(reason)),
      m_what(message().toStdString())
{
}

QString ImageLoadFailed::message() const
{
    QString text = m_status ? QStringLiteral("HTTP %1").arg(m_status) : QString();
    if (!m_reason.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + m_reason;
    return text + QStringLiteral(": ") + m_address;
}

namespace {

// A cache file's picture, or a null image for a miss. An empty or
// unreadable file is a miss; one whose bytes do not decode is a miss and is
// deleted. A hit renews the file's modification time.
QImage readHit(const QString &file, QSize requestedSize, ImageShape shape, const QDateTime &now)
{
    const std::optional<QByteArray> bytes = DiskImageCache::read(file);
    if (!bytes || bytes->isEmpty())
        return {};
    QImage image = CachedNetworkImage::decode(*bytes, requestedSize, shape);
    if (image.isNull()) {
        DiskImageCache::discard(file);
        return {};
    }
    DiskImageCache::touch(file, now); // a failure only costs recency
    return image;
}

} // namespace

CachedNetworkImage::CachedNetworkImage(QString url, Headers headers)
    : m_url(std::move(url)), m_headers(std::move(headers))
{
}

QCoro::Task<QImage> CachedNetworkImage::load(QSize requestedSize, ImageCancel cancel, ImageShape shape) const
{
    return run(*this, requestedSize, std::move(cancel), shape, true);
}

QCoro::Task<QImage> CachedNetworkImage::loadDirect(QSize requestedSize, ImageCancel cancel,
                                                   ImageShape shape) const
{
    return run(*this, requestedSize, std::move(cancel), shape, false);
}

QCoro::Task<QImage> CachedNetworkImage::run(CachedNetworkImage source, QSize requestedSize,
                                            ImageCancel cancel, ImageShape shape, bool cached)
{
    QString file;
    if (cached) {
        const std::optional<QString> folder = co_await DiskImageCache::dir();
        if (folder)
            file = DiskImageCache::fileOf(*folder, source.url());
    }
    if (!file.isEmpty()) {
        const QDateTime now = Clock::instance().now();
        const QFuture<QImage> reading = DiskImageCache::offThread(
            [file, requestedSize, shape, now] { return readHit(file, requestedSize, shape, now); });
        QImage hit = co_await reading;
        if (!hit.isNull())
            co_return hit;
    }

    if (cancel && cancel->load())
        throw ImageLoadFailed(0, source.url(), QStringLiteral("cancelled"));
    const QByteArray body = co_await download(source.url(), source.headers());

    // Only a body that decodes is stored; the write is not waited for.
    QThreadPool *workers = DiskImageCache::pool();
    const QFuture<QImage> decoding = DiskImageCache::offThread([body, requestedSize, shape, file, workers] {
        QImage image = decode(body, requestedSize, shape);
        if (!image.isNull() && !file.isEmpty())
            workers->start([file, body] { DiskImageCache::store(file, body); });
        return image;
    });
    QImage image = co_await decoding;
    if (image.isNull())
        throw ImageLoadFailed(200, source.url(), QStringLiteral("not a picture"));
    co_return image;
}

QCoro::Task<QByteArray> CachedNetworkImage::download(QString url, Headers headers)
{
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Pictures come as they are stored (they are compressed already), so
    // the announced length is the length of the body that arrives.
    request.setRawHeader("Accept-Encoding", "identity");
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    ReplyHandle reply(client()->get(request));
    const QPointer<QNetworkReply> alive(reply.get());

    // A server that stops sending (before its headers or in the body)
    // breaks the transfer off; pictures have no size cap of their own.
    ReplyBody received = co_await readBody(reply.get(), Api::transferIdleTimeout, 0);
    if (!alive) {
        // The client went away with its replies (the program is ending).
        reply.release();
        throw ImageLoadFailed(0, url, QStringLiteral("cancelled"));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (received.end == BodyEnd::Stalled)
        throw ImageLoadFailed(status.toInt(), url, QStringLiteral("the transfer stalled"));
    if (!status.isValid())
        throw ImageLoadFailed(0, url, reply->errorString());
    const int code = status.toInt();
    if (code != 200)
        throw ImageLoadFailed(code, url);
    // A body cut short must not be taken (nor stored) for the whole picture:
    // most of a picture still decodes. The network layer does not always
    // report a connection closed early (it may ask again and end without
    // an error), so the body is also held against its announced length.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (reply->error() != QNetworkReply::NoError
        || (announced.isValid() && announced.toLongLong() != received.bytes.size()))
        throw ImageLoadFailed(code, url, QStringLiteral("the transfer broke off"));
    QByteArray body = std::move(received.bytes);
    if (body.isEmpty())
        throw ImageLoadFailed(code, url, QStringLiteral("empty answer"));
    co_return body;
}

QNetworkAccessManager *CachedNetworkImage::client()
{
    static QPointer<QNetworkAccessManager> manager;
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!manager) {
        // The house client settings (redirects never followed) come from
        // the one factory every server client is made with.
        manager = Api::clientFactory();
        manager->setParent(QCoreApplication::instance());
    }
    return manager;
}

QSize CachedNetworkImage::decodedSize(QSize original, QSize requestedSize, bool cover)
{
    if (original.isEmpty())
        return original;
    double ratio = 0;
    if (cover) {
        // Scaled so that the picture still covers the box both ways.
        if (requestedSize.width() <= 0 || requestedSize.height() <= 0)
            return original;
        ratio = std::max(double(requestedSize.width()) / original.width(),
                         double(requestedSize.height()) / original.height());
        if (ratio >= 1)
            return original;
    } else {
        if (requestedSize.width() > 0 && requestedSize.width() < original.width())
            ratio = double(requestedSize.width()) / original.width();
        if (requestedSize.height() > 0 && requestedSize.height() < original.height()) {
            const double byHeight = double(requestedSize.height()) / original.height();
            ratio = ratio == 0 ? byHeight : std::min(ratio, byHeight);
        }
        if (ratio == 0)
            return original;
    }
    return QSize(std::max(1, int(std::lround(original.width() * ratio))),
                 std::max(1, int(std::lround(original.height() * ratio))));
}

namespace {

// The middle of `image` in the proportions of `box`.
QImage cutToBox(const QImage &image, QSize box)
{
    const double boxRatio = double(box.width()) / box.height();
    QSize size = image.size();
    if (double(size.width()) / size.height() > boxRatio)
        size.setWidth(std::max(1, int(std::lround(size.height() * boxRatio))));
    else
        size.setHeight(std::max(1, int(std::lround(size.width() / boxRatio))));
    if (size == image.size())
        return image;
    const QPoint corner((image.width() - size.width()) / 2, (image.height() - size.height()) / 2);
    return image.copy(QRect(corner, size));
}

// `image` with its corners rounded by `radius` pixels: transparent outside,
// antialiased along the edge.
QImage roundCorners(const QImage &image, double radius)
{
    radius = std::min(radius, std::min(image.width(), image.height()) / 2.0);
    if (radius <= 0)
        return image;
    QImage rounded(image.size(), QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(image));
    painter.drawRoundedRect(QRectF(rounded.rect()), radius, radius);
    painter.end();
    return rounded;
}

} // namespace

QImage CachedNetworkImage::decode(const QByteArray &bytes, QSize requestedSize, ImageShape shape)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const bool cover = shape.cover && requestedSize.width() > 0 && requestedSize.height() > 0;
    const bool sized = requestedSize.width() > 0 || requestedSize.height() > 0;
    const QSize stored = reader.size();
    if (sized && stored.isValid()) {
        // The scaled size applies before the orientation is corrected.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize target = decodedSize(stored, turned ? requestedSize.transposed() : requestedSize, cover);
        if (target != stored)
            reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (sized && !stored.isValid()) {
        const QSize target = decodedSize(image.size(), requestedSize, cover);
        if (target != image.size())
            image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (cover) {
        image = cutToBox(image, requestedSize);
        image = roundCorners(image, shape.radius * image.width());
    }
    return image;
}
