/*
 * Draws one of two logo SVGs from the resources into an image at the size asked for. An unknown
 * name, an unreadable SVG or one without a size gives a null image.
 */
#include "kit/brand_images.h"

#include <QPainter>
#include <QQmlEngine>
#include <QSvgRenderer>
#include <cmath>

BrandImages::BrandImages() : QQuickImageProvider(QQuickImageProvider::Image) {}

void BrandImages::install(QQmlEngine *engine)
{
    const QString id = QString::fromLatin1(providerId);
    if (!engine->imageProvider(id))
        engine->addImageProvider(id, new BrandImages);
}

QImage BrandImages::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    if (id != QLatin1String("logo") && id != QLatin1String("logo-light"))
        return {};
    QSvgRenderer renderer(QStringLiteral(":/assets/brand/%1.svg").arg(id));
    const QSizeF natural = renderer.defaultSize();
    // An empty size would also make the scales below divide by zero.
    if (!renderer.isValid() || natural.isEmpty())
        return {};
    // The requested box, or either side of it, keeping the artwork's shape.
    double scale = 1;
    // Artwork of 200 x 100 in a 100 x 100 box takes min(0.5, 1) = 0.5 and becomes 100 x 50.
    if (requestedSize.width() > 0 && requestedSize.height() > 0)
        scale = std::min(requestedSize.width() / natural.width(), requestedSize.height() / natural.height());
    else if (requestedSize.height() > 0)
        scale = requestedSize.height() / natural.height();
    else if (requestedSize.width() > 0)
        scale = requestedSize.width() / natural.width();
    // At least one pixel a side, as a side rounded to 0 would make a null image.
    const QSize pixels(std::max(1, int(std::lround(natural.width() * scale))),
                       std::max(1, int(std::lround(natural.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show around the artwork.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    if (size)
        *size = pixels;
    return image;
}
