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
    QCoro::Task<QImage> load(QSize requestedSize = {}, ImageCancel cancel = {}) const;
    QCoro::Task<QImage> loadDirect(QSize requestedSize = {}, ImageCancel cancel = {}) const;

    // Decodes image bytes (EXIF orientation applied). A requested width or
    // height (0 for either: free) scales the picture down to fit inside it,
    // keeping its aspect ratio; it is never scaled up. A null image when the
    // bytes are not a picture. Safe on any thread.
    static QImage decode(const QByteArray &bytes, QSize requestedSize);
    // The size decode() gives to a picture of `original` pixels.
    static QSize decodedSize(QSize original, QSize requestedSize);

    // The one HTTP client of image downloads (GUI thread, redirects never
    // followed). A download that moves no byte for Api::transferIdleTimeout
    // fails.
    static QNetworkAccessManager *client();

private:
    static QCoro::Task<QImage> run(CachedNetworkImage source, QSize requestedSize, ImageCancel cancel,
                                   bool cached);
    static QCoro::Task<QByteArray> download(QString url, Headers headers);

    QString m_url;
    Headers m_headers;
};

inline size_t qHash(const CachedNetworkImage &source, size_t seed = 0)
{
    return qHash(source.url(), seed);
}
