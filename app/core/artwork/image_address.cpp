/*
 * Turns an image kind and path, or a server path alone, into the source string that ImageProvider
 * reads. The text is checked first, then made absolute by the Api, then encoded; a refused path, a
 * missing Api or an address the Api rejects ends as an empty string. The static methods are given
 * their Api, while the invokable ones choose it through apiOf and call them. Apart from that, the
 * object follows the session and keeps its base address, so that QML bindings notice a change.
 */
#include "core/artwork/image_address.h"

#include "core/net/api.h"
#include "core/artwork/image_provider.h"
#include "core/session/session.h"

#include <QUrl>
#include <stdexcept>

namespace {

// A path that cannot leave the place it names: no "." or ".." segment (also
// percent-encoded), no back-slash, no control character.
bool isSafePath(const QString &path)
{
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u'\\')
            return false;
    }
    if (Api::hasDotSegment(path))
        return false;
    const QString pathPart = path.section(u'?', 0, 0).section(u'#', 0, 0);
    // Each segment is decoded after the split, so a separator found in it was percent-encoded, as
    // in "a%2Fb". The query and fragment are cut off before, so encoded slashes are allowed there.
    for (const QString &segment : pathPart.split(u'/')) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded.contains(u'\\') || decoded.contains(u'/'))
            return false;
    }
    return true;
}

QString sourceOfPath(const Api *api, const std::optional<QString> &path, ImageProvider::Mode mode)
{
    if (!api || !path)
        return {};
    try {
        return ImageProvider::sourceOf(api->url(*path), mode);
    } catch (const std::invalid_argument &) {
        return {};
    } catch (const MalformedAnswer &) {
        return {};
    }
}

} // namespace

ImageAddress::ImageAddress(QObject *parent) : QObject(parent)
{
    // A QML singleton: it stands in no page, so in no scope.
    if (Session *session = Session::instance())
        connect(session, &Session::changed, this, &ImageAddress::refresh);
    refresh();
}

std::optional<QString> ImageAddress::pathOf(const QString &kind, const QString &path)
{
    if (path.isEmpty() || !isSafePath(path))
        return std::nullopt;
    if (path.startsWith(QLatin1String("/api/")))
        return path;
    // The kind must stay one segment. It is checked only here, as a path under "/api/" is returned
    // without using it.
    if (!isSafePath(kind) || kind.contains(u'/'))
        return std::nullopt;
    // The path brings its own slash: "thumb" and "/a.jpg" give "/api/images/thumb/a.jpg".
    return QStringLiteral("/api/images/") + kind + path;
}

QString ImageAddress::sourceOf(const Api *api, const QString &kind, const QString &path)
{
    return sourceOfPath(api, pathOf(kind, path), ImageProvider::Mode::Cached);
}

QString ImageAddress::directSourceOf(const Api *api, const QString &path)
{
    const std::optional<QString> checked = !path.isEmpty() && isSafePath(path)
                                               ? std::optional<QString>(path)
                                               : std::nullopt;
    return sourceOfPath(api, checked, ImageProvider::Mode::Direct);
}

QString ImageAddress::source(const QString &kind, const QString &path, QObject *api) const
{
    return sourceOf(apiOf(api), kind, path);
}

QString ImageAddress::directSource(const QString &path, QObject *api) const
{
    return directSourceOf(apiOf(api), path);
}

const Api *ImageAddress::apiOf(QObject *api) const
{
    // An object that is no Api casts to null and so gives "", not the session's Api.
    if (api)
        return qobject_cast<Api *>(api);
    // No Api named: the session's, as no scope reaches a QML singleton.
    Session *session = Session::instance();
    return session ? session->api().get() : nullptr;
}

void ImageAddress::refresh()
{
    // A QML singleton (no scope): the base is the session's server's.
    Session *session = Session::instance();
    const QString base = session && session->api() ? session->api()->baseUrl() : QString();
    // A session change that leaves the address as it was emits nothing, so bindings are not run
    // again.
    if (base == m_base)
        return;
    m_base = base;
    Q_EMIT baseChanged();
}
