/*
 * Steps through a list of album entries, by key or by a timer, and gives the texts and picture
 * address for the one in view. Moves go through setIndex(), which ignores an index outside the
 * list. The entries, start index and slideshow flag must be set before start(), which applies the
 * last two. The timer's own state tells toggleShow() whether to start or stop the show.
 */
#include "library/photos/photo_viewer.h"

#include "core/artwork/image_address.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/records/media_card.h"
#include "kit/focus/remote_keys.h"
#include "library/photos/photo_dates.h"

#include <stdexcept>

using namespace std::chrono_literals;

std::chrono::milliseconds PhotoViewerState::slideshowInterval = 5s;

PhotoViewerState::PhotoViewerState(QObject *parent) : PageState(parent)
{
    QObject::connect(&m_timer, &QTimer::timeout, this, &PhotoViewerState::tick);
}

QVariantList PhotoViewerState::entryList() const
{
    return toVariantList(m_entries);
}

void PhotoViewerState::setEntryList(const QVariantList &entries)
{
    QList<AlbumEntry> list;
    list.reserve(entries.size());
    for (const QVariant &entry : entries)
        list.append(entry.value<AlbumEntry>());
    setEntries(std::move(list));
}

void PhotoViewerState::setEntries(QList<AlbumEntry> entries)
{
    m_entries = std::move(entries);
    Q_EMIT entriesChanged();
    // The index itself stays, but the entry behind it may now be another one, so what is read
    // through it has to be read again.
    Q_EMIT indexChanged();
}

void PhotoViewerState::setStartIndex(int index)
{
    if (index == m_startIndex)
        return;
    m_startIndex = index;
    Q_EMIT startChanged();
}

void PhotoViewerState::setSlideshow(bool slideshow)
{
    if (slideshow == m_slideshow)
        return;
    m_slideshow = slideshow;
    Q_EMIT startChanged();
}

void PhotoViewerState::start()
{
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs bounds in
    // order. With three entries, a start index of 7 becomes 2.
    setIndex(std::clamp(m_startIndex, 0, std::max(0, count() - 1)));
    // A toggle would stop a show that already runs, so a repeated start() must not reach it.
    if (m_slideshow && !running())
        toggleShow();
}

QString PhotoViewerState::position() const
{
    return QStringLiteral("%1 / %2").arg(m_index + 1).arg(count());
}

QString PhotoViewerState::heading() const
{
    if (m_index < 0 || m_index >= count())
        return {};
    const AlbumEntry &entry = m_entries.at(m_index);
    // An entry without a date is headed by its title.
    return entry.takenAt ? fullDate(entry.takenAt->date()) : entry.title;
}

QString PhotoViewerState::place() const
{
    if (m_index < 0 || m_index >= count())
        return {};
    return m_entries.at(m_index).place.value_or(QString());
}

void PhotoViewerState::go(int index)
{
    if (index < 0 || index >= count())
        return;
    setIndex(index);
}

void PhotoViewerState::setIndex(int index)
{
    if (index == m_index || index < 0 || index >= count())
        return;
    m_index = index;
    Q_EMIT indexChanged();
}

void PhotoViewerState::toggleShow()
{
    if (m_timer.isActive()) {
        m_timer.stop();
    } else {
        setOverlayShown(false);
        // The interval is read at each start, so a new value applies from the next start on. The
        // overlay is hidden on starting and left as it is on stopping.
        m_timer.start(slideshowInterval);
    }
    Q_EMIT runningChanged();
}

void PhotoViewerState::tick()
{
    // The show wraps round: with five entries, index 4 leads to 0. The arrow keys stop at both
    // ends instead, because go() ignores an index outside the list.
    go(m_index >= count() - 1 ? 0 : m_index + 1);
}

void PhotoViewerState::toggleOverlay()
{
    setOverlayShown(!m_overlayShown);
}

void PhotoViewerState::setOverlayShown(bool shown)
{
    if (shown == m_overlayShown)
        return;
    m_overlayShown = shown;
    Q_EMIT overlayShownChanged();
}

// Returns true for a key that belongs to the viewer even if nothing moves, such as Right on the
// last entry.
bool PhotoViewerState::keyPressed(int key, bool autoRepeat)
{
    switch (key) {
    case Qt::Key_Right:
        go(m_index + 1);
        return true;
    case Qt::Key_Left:
        go(m_index - 1);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        toggleOverlay();
        return true;
    default:
        break;
    }
    if (RemoteKeys::isOkKey(key) || key == Qt::Key_Space) {
        // A held key would start and stop the slideshow many times a
        // second: only its first key-down counts.
        if (!autoRepeat)
            toggleShow();
        return true;
    }
    return false;
}

QString PhotoViewerState::photoSource(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const std::shared_ptr<Api> api = maybeApi();
    if (!api)
        return {};
    // An id that cannot stand in a path has no picture.
    const QString id = m_entries.at(index).id;
    // The path is built inside the lambda, so that an id Api::segment() rejects ends as none and
    // the caller gets an empty string.
    const std::optional<QString> source = unlessMalformed([&api, &id] {
        const QString path = QStringLiteral("/api/photos/") + Api::segment(id) + QStringLiteral("/view");
        return ImageAddress::directSourceOf(api.get(), path);
    });
    return source.value_or(QString());
}

QVariant PhotoViewerState::thumbnail(int index) const
{
    if (index < 0 || index >= count())
        return {};
    // Gives the poster as the entry holds it, without building an address as photoSource() does.
    return optionalToVariant(m_entries.at(index).poster);
}
