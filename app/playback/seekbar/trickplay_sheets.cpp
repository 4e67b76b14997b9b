/*
 * Serves sheet images from a small memory cache and fetches the ones it lacks. A number is held as
 * an image, as loading or as failed; sheet() reads these sets to decide whether to start a fetch,
 * and fetch() moves the number on when its wait ends. keep() then trims the cache.
 */
#include "playback/seekbar/trickplay_sheets.h"

#include "core/artwork/cached_network_image.h"
#include "core/nav/launch.h"
#include "core/net/api.h"
#include "core/net/attempt.h"

#include <QPointer>

// At least one sheet is kept, else keep would drop the image it has just stored.
TrickplaySheets::TrickplaySheets(std::shared_ptr<Api> api, QString fileId, Trickplay geometry, QObject *parent,
                                 int kept)
    : QObject(parent), m_api(std::move(api)), m_fileId(std::move(fileId)), m_geometry(geometry),
      m_kept(std::max(kept, 1))
{
}

QString TrickplaySheets::address(int number) const
{
    return m_api->url(QStringLiteral("/api/files/") + Api::segment(m_fileId) + QStringLiteral("/trickplay/")
                      + QString::number(number) + QStringLiteral(".jpg"));
}

QImage TrickplaySheets::sheet(int number)
{
    const auto found = m_images.constFind(number);
    if (found != m_images.constEnd()) {
        // Moves the number to the end of the list, which keep trims from the front.
        m_recent.removeOne(number);
        m_recent.append(number);
        return *found;
    }
    if (number < 0 || !m_api || m_loading.contains(number) || m_failed.contains(number))
        return QImage();
    // A file id that cannot stand in a path has no sheets.
    const Attempt<QString> url = attemptNow([&] { return address(number); });
    if (url.failure) {
        // No signal is emitted here; the caller can ask failed() as soon as sheet() returns.
        m_failed.insert(number);
        return QImage();
    }
    // Entered before the fetch starts, so that further calls for this number return above and send
    // no second request.
    m_loading.insert(number);
    ++m_requests;
    launch(fetch(*url.value, m_api->authHeaders(), number));
    return QImage();
}

namespace {

// One sheet, whole. Every failure passes.
QCoro::Task<QImage> loadSheet(QString address, QList<QPair<QByteArray, QByteArray>> headers)
{
    const CachedNetworkImage source(address, headers);
    // These locals stay in the coroutine's frame until the awaited load has ended.
    const QSize fullSize;
    const ImageCancel never;
    QCoro::Task<QImage> load = source.loadDirect(fullSize, never);
    co_return co_await std::move(load);
}

} // namespace

QCoro::Task<void> TrickplaySheets::fetch(QString address, QList<QPair<QByteArray, QByteArray>> headers,
                                         int number)
{
    const PageState::Guard sheets = m_stands.standing();
    // A sheet that cannot be had stays a null image.
    Attempt<QImage> loaded = co_await attempt(loadSheet(std::move(address), std::move(headers)));
    const QImage image = loaded.value.value_or(QImage());
    // The object may be gone after the wait, so the guard is checked before any member is touched.
    if (!sheets)
        co_return;
    m_loading.remove(number);
    if (image.isNull()) {
        m_failed.insert(number);
        Q_EMIT sheetFailed(number);
        co_return;
    }
    keep(number, std::move(image));
    Q_EMIT sheetReady(number);
}

void TrickplaySheets::keep(int number, QImage image)
{
    m_images.insert(number, std::move(image));
    m_recent.removeOne(number);
    m_recent.append(number);
    // With 4 kept, a fifth sheet drops the one unused for longest.
    while (m_recent.size() > m_kept)
        m_images.remove(m_recent.takeFirst());
}
