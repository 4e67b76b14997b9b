#pragma once

#include <QQuickImageProvider>

class QQmlEngine;

// The brand artwork for QML, drawn from its SVG at the size asked for:
// "image://brand/logo" and "image://brand/logo-light"; any other name is
// no picture.
//
// The start-up screen shows the logo in the program's first frame. Loaded
// as a file, the first picture made Qt Quick look up every image format
// plugin there is (and load each with its libraries) before that frame;
// this provider draws it without the image format plugins.
class BrandImages : public QQuickImageProvider
{
public:
    static constexpr auto providerId = "brand";

    BrandImages();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // Adds the provider to an engine unless it has one under providerId.
    static void install(QQmlEngine *engine);
};
