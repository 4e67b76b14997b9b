#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QCoroTask>
#include <atomic>
#include <exception>
#include <memory>
#include <string>

class QNetworkAccessManager;

// A server image that could not be loaded: the HTTP status (0 when no
// answer arrived, or the load was cancelled) and the address.
class ImageLoadFailed : public std::exception
{
public:
    ImageLoadFailed(int status, QString address, QString reason = {});
    int status() const { return m_status; }
    const QString &address() const { return m_address; }
    // A short text for the view's error string: status, reason and address.
    QString message() const;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    int m_status;
    QString m_address;
    QString m_reason;
    std::string m_what;
};

// Set when the image is no longer wanted; a load checks it between steps.
using ImageCancel = std::shared_ptr<std::atomic<bool>>;

// How a decoded picture is fitted to its box. With `cover` the picture is
// scaled to cover the whole requested size (down only, never up) and cut
// to the box's proportions around its middle; `radius` then rounds its
// corners, as a share of its width (0: square), transparent outside them
// and antialiased. A tile thus shows a rounded picture without a clip or
// a mask of its own.
struct ImageShape
{
    bool cover = false;
    double radius = 0;

    bool operator==(const ImageShape &) const = default;
};

// The source of one server image: its absolute address and the request
// headers sent with the download. Immutable. Two sources are equal when
// their addresses are equal; the headers do not count.
//
// load() goes through the artwork disk cache: a cache file with bytes that
// decode is a hit (its modification time is renewed); otherwise the image
// is downloaded, and a 200 answer with a body that decodes is stored.
// loadDirect() downloads without the cache (full photos, trickplay sheets,
// channel logos). Both decode on the cache's worker threads and never block
// the GUI thread; both must be started on the GUI thread.
class CachedNetworkImage
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    CachedNetworkImage(QString url, Headers headers);

    const QString &url() const { return m_url; }
    const Headers &headers() const { return m_headers; }
    bool operator==(const CachedNetworkImage &other) const { return m_url == other.m_url; }

    // The decoded image, at most `requestedSize` (see decode()). Failures
    // are ImageLoadFailed.
    QCoro::Task<QImage> load(QSize requestedSize = {}, ImageCancel cancel = {}, ImageShape shape = {}) const;
    QCoro::Task<QImage> loadDirect(QSize requestedSize = {}, ImageCancel cancel = {},
                                   ImageShape shape = {}) const;

    // Decodes image bytes (EXIF orientation applied). A requested width or
    // height (0 for either: free) scales the picture down to fit inside it,
    // keeping its aspect ratio; it is never scaled up. A null image when the
    // bytes are not a picture. A `shape` that covers needs both a width
    // and a height; without them it is not applied. Safe on any thread.
    static QImage decode(const QByteArray &bytes, QSize requestedSize, ImageShape shape = {});
    // The size decode() gives to a picture of `original` pixels (before a
    // covering shape cuts it to the box).
    static QSize decodedSize(QSize original, QSize requestedSize, bool cover = false);

    // The one HTTP client of image downloads (GUI thread, redirects never
    // followed). A download that moves no byte for Api::transferIdleTimeout
    // fails.
    static QNetworkAccessManager *client();

private:
    static QCoro::Task<QImage> run(CachedNetworkImage source, QSize requestedSize, ImageCancel cancel,
                                   ImageShape shape, bool cached);
    static QCoro::Task<QByteArray> download(QString url, Headers headers);

    QString m_url;
    Headers m_headers;
};

inline size_t qHash(const CachedNetworkImage &source, size_t seed = 0)
{
    return qHash(source.url(), seed);
}
