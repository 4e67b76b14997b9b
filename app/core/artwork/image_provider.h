#pragma once

#include "core/artwork/cached_network_image.h"

#include <QQuickAsyncImageProvider>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class Api;
class QQmlEngine;

// Server images for QML. Registered on the engine under "server"; a source
// is "image://server/cached/<address>" (through the artwork disk cache) or
// "image://server/direct/<address>" (without it: full photos, trickplay
// sheets, channel logos), the absolute http(s) address written as unpadded
// base64url so that no character of it is read as part of the image URL.
// A third part shapes the picture (see ImageShape): "cover" cuts it to the
// requested size's proportions, "cover-r<n>" also rounds its corners by n
// ten-thousandths of its width. ImageAddress builds these sources from an
// image kind and path.
//
// The engine may ask from its own loader thread; every request is handed to
// the GUI thread, which downloads through CachedNetworkImage's one client
// while file work and decoding run on the cache's worker threads. The
// request headers are those of the current Api (by default the session's)
// and only for an address of that Api's own scheme, host and port. The
// engine's sourceSize is the requested size (see CachedNetworkImage::decode).
class ImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr auto providerId = "server";

    enum class Mode { Cached, Direct };
    struct Request
    {
        Mode mode;
        QString address;
        ImageShape shape;
    };

    ImageProvider();
    ~ImageProvider() override;

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // Adds the provider to an engine unless it has one under providerId.
    static void install(QQmlEngine *engine);

    // The image URL of an absolute address.
    static QString sourceOf(const QString &address, Mode mode);
    // `source` (an image URL of this provider, without a shape) with a
    // covering shape whose corners are rounded by `radius` of `width`.
    static QString shaped(const QString &source, double radius, double width);
    // The address, mode and shape of an image id (the part after "image://server/");
    // none unless it names an http or https address.
    static std::optional<Request> parse(const QString &id);
    // The headers an address may receive from an Api: its authorization only
    // when the address has the Api's own origin.
    static CachedNetworkImage::Headers headersFor(const Api *api, const QUrl &address);

    // The Api whose authorization images carry; the session's by default.
    // Called on the GUI thread for each request.
    static std::function<std::shared_ptr<Api>()> currentApi;
};
