/*
 * Turns an image kind and path into a source address through the Api found from the viewing
 * object, and rewrites such an address for rounded corners.
 */
#include "kit/media/net_image_source.h"

#include "core/nav/qml_singleton.h"

#include "core/net/api.h"
#include "core/artwork/image_address.h"
#include "core/artwork/image_provider.h"
#include "core/nav/page_scope.h"

NetImageSource &NetImageSource::instance()
{
    static NetImageSource source;
    return source;
}

NetImageSource *NetImageSource::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

QString NetImageSource::source(QObject *context, const QString &kind, const QVariant &path) const
{
    // Only a real QString counts as a path: a number is not converted, and undefined or null ends
    // here.
    if (!path.isValid() || path.isNull() || path.metaType() != QMetaType::fromType<QString>())
        return {};
    const std::shared_ptr<Api> api = maybeApiOf(context);
    return ImageAddress::sourceOf(api.get(), kind, path.toString());
}

QString NetImageSource::rounded(const QString &source, double radius, double width) const
{
    return source.isEmpty() ? source : ImageProvider::shaped(source, radius, width);
}
