/*
 * Loads one album and turns it into the lists, headings and count that its page shows. start()
 * waits for a frame of the window, load() and fetch() get the answer, read() parses it, and
 * apply() moves it into the members before it emits changed(). The lists for QML are built from
 * m_items on each read, and the index in each cell is the one that open() takes back. The album id
 * must be set before start(), since load() reads it later without checking it.
 */
#include "library/photos/album_screen.h"

#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/open_item.h"
#include "library/photos/photo_dates.h"
#include "playback/player_screen.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <cmath>

namespace {

QString photoText(const char *name)
{
    return L::of().text(QString::fromLatin1(name));
}

} // namespace

AlbumScreenState::AlbumScreenState(QObject *parent) : PageState(parent)
{
    // The texts (count, headings, dates) follow the language.
    if (Session *session = this->session())
        QObject::connect(session, &Session::changed, this, &AlbumScreenState::changed);
    // changed() notifies for every property except albumId, so a new language makes the page read
    // all its texts and lists again.
    QObject::connect(&LTexts::instance(), &LTexts::languageChanged, this, &AlbumScreenState::changed);
}

void AlbumScreenState::setAlbumId(const QString &id)
{
    if (id == m_albumId)
        return;
    m_albumId = id;
    Q_EMIT albumIdChanged();
}

void AlbumScreenState::start(QQuickItem *view)
{
    if (m_started)
        return;
    m_started = true;
    if (!view) {
        // The zero timer runs load() from the event loop, after the caller has returned.
        QTimer::singleShot(0, this, &AlbumScreenState::load);
        return;
    }
    const auto afterFrame = [this](QQuickWindow *window) {
        // frameSwapped can come from the render thread, so the queued connection brings load() to
        // this object's thread. It also repeats with every frame, hence the single shot.
        QObject::connect(window, &QQuickWindow::frameSwapped, this, &AlbumScreenState::load,
                         Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    };
    if (QQuickWindow *window = view->window()) {
        afterFrame(window);
        return;
    }
    // A page is made before the stack view shows it.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(view, &QQuickItem::windowChanged, this,
                                   [connection, afterFrame](QQuickWindow *window) {
                                       // windowChanged also fires with null when the view leaves a
                                       // window; the wait then goes on.
                                       if (!window)
                                           return;
                                       // The handle is shared because the lambda is created before
                                       // connect() returns it. Without the disconnect, a move to
                                       // another window would load the album a second time, as
                                       // m_started guards start() only.
                                       QObject::disconnect(*connection);
                                       afterFrame(window);
                                   });
}

void AlbumScreenState::load()
{
    PageState::load<Answer>(fetch(api(), m_albumId), [this](Answer answer) { apply(std::move(answer)); });
}

// Static and with parameters by value, so the suspended coroutine works on its own Api pointer and
// id and does not touch the page's members.
QCoro::Task<AlbumScreenState::Answer> AlbumScreenState::fetch(std::shared_ptr<Api> api, QString id)
{
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/albums/") + Api::segment(id));
    co_return read(answer.value_or(QJsonValue()));
}

AlbumScreenState::Answer AlbumScreenState::read(const QJsonValue &value)
{
    const JsonReader r(value, QStringLiteral("album"));
    Answer a;
    a.album = MediaCard::fromJson(r.requiredObject(QStringLiteral("album")));
    a.albums = r.records<MediaCard>(QStringLiteral("albums"), &MediaCard::fromJson);
    a.items = r.records<AlbumEntry>(QStringLiteral("items"), &AlbumEntry::fromJson);
    // The library is optional. Without one, or with any other kind, the album counts as a photo
    // album.
    if (const auto library = r.objectAt(QStringLiteral("library"))) {
        const JsonReader l(*library, QStringLiteral("album library"));
        a.videosLibrary = l.text(QStringLiteral("kind"), QString()) == QLatin1String("OtherVideos");
    }
    // A missing view and a view without a layout both leave the layout unset, which layoutFor()
    // treats differently from an unknown value.
    if (const auto view = r.objectAt(QStringLiteral("view")))
        a.layout = JsonReader(*view, QStringLiteral("album view")).text(QStringLiteral("layout"));
    return a;
}

void AlbumScreenState::apply(Answer answer)
{
    m_album = std::move(answer.album);
    m_albums = std::move(answer.albums);
    m_items = std::move(answer.items);
    m_videosLibrary = answer.videosLibrary;
    // Needs the library kind of this same answer, so m_videosLibrary is assigned first.
    m_layout = layoutFor(answer.layout, m_videosLibrary);
    m_loaded = true;
    // Emitted once and last, so handlers see members that all belong to the same answer.
    Q_EMIT changed();
}

QString AlbumScreenState::layoutFor(const std::optional<QString> &chosen, bool videosLibrary)
{
    if (!chosen)
        return videosLibrary ? QStringLiteral("Tiles") : QStringLiteral("Days");
    // An unknown value such as "Grid" gives "Days" even in a videos library, where no value at all
    // gives "Tiles".
    if (*chosen == QLatin1String("Tiles") || *chosen == QLatin1String("List"))
        return *chosen;
    return QStringLiteral("Days");
}

QList<AlbumScreenState::DayRun> AlbumScreenState::dayRuns(const QList<AlbumEntry> &entries)
{
    QList<DayRun> runs;
    for (int i = 0; i < entries.size(); ++i) {
        const AlbumEntry &entry = entries.at(i);
        const QString heading = entry.takenAt ? fullDate(entry.takenAt->date()) : photoText("photosNoDate");
        // Only the last run is compared, so a day that returns after another one starts a new run:
        // entries of days A, A, B, A give the runs {0, 1}, {2} and {3}. The runs hold indexes into
        // the list, not copies of the entries.
        if (runs.isEmpty() || runs.last().heading != heading)
            runs.append(DayRun{heading, {}});
        runs.last().entries.append(i);
    }
    return runs;
}

// Negative and non-finite lengths count as 0 and give "0:00". 59.5 rounds up to 60 and gives
// "1:00"; 3725 is 1 hour, 2 minutes and 5 seconds and gives "1:02:05".
QString AlbumScreenState::clock(double seconds)
{
    // std::llround rounds halves away from zero.
    const qint64 total = std::isfinite(seconds) ? std::llround(std::max(0.0, seconds)) : 0;
    const qint64 hours = total / 3600;
    const qint64 minutes = total / 60 % 60;
    const QString secs = QString::number(total % 60).rightJustified(2, u'0');
    if (hours == 0)
        return QString::number(total / 60) + u':' + secs;
    return QString::number(hours) + u':' + QString::number(minutes).rightJustified(2, u'0') + u':' + secs;
}

// The index must lie within m_items, as at() requires. entryList() and runList() pass only such
// positions.
QVariantMap AlbumScreenState::cell(int index) const
{
    const AlbumEntry &entry = m_items.at(index);
    QStringList detail;
    if (entry.takenAt)
        detail.append(mediumDate(entry.takenAt->date()));
    if (entry.place && !entry.place->isEmpty())
        detail.append(*entry.place);
    return {
        {QStringLiteral("index"), index},
        {QStringLiteral("id"), entry.id},
        {QStringLiteral("isVideo"), entry.isVideo},
        {QStringLiteral("title"), entry.title},
        {QStringLiteral("poster"), optionalToVariant(entry.poster)},
        // The length of a video with a known duration, else "".
        {QStringLiteral("length"), entry.isVideo && entry.duration ? clock(*entry.duration) : QString()},
        // The medium date and the place, joined by " · ".
        {QStringLiteral("detail"), detail.join(QStringLiteral(" \u00B7 "))},
    };
}

QVariantList AlbumScreenState::entryList() const
{
    QVariantList list;
    list.reserve(m_items.size());
    for (int i = 0; i < m_items.size(); ++i)
        list.append(cell(i));
    return list;
}

QVariantList AlbumScreenState::runList() const
{
    QVariantList list;
    // The runs are made from m_items itself, so their indexes fit cell() and a pick in the "Days"
    // layout opens the same entry as in the other layouts.
    for (const DayRun &run : dayRuns(m_items)) {
        QVariantList cells;
        for (const int index : run.entries)
            cells.append(cell(index));
        list.append(QVariantMap{{QStringLiteral("heading"), run.heading}, {QStringLiteral("entries"), cells}});
    }
    return list;
}

QString AlbumScreenState::countText() const
{
    if (!m_loaded)
        return {};
    // The plural pattern is used twice: with 0 already filled in, and as it stands.
    const QString other = photoText("photosCountOther");
    return L::of().countText(m_items.size(), other.arg(0), photoText("photosCountOne"), other);
}

QString AlbumScreenState::albumsTitle() const
{
    return m_videosLibrary ? photoText("photosFolders") : photoText("photosAlbums");
}

// Videos do not count, as the slideshow leaves them out: one photo and three videos give false.
// The bound of two must match the one in openSlideshow().
bool AlbumScreenState::hasSlideshow() const
{
    return std::count_if(m_items.begin(), m_items.end(), [](const AlbumEntry &e) { return !e.isVideo; }) >= 2;
}

// The keys must match the properties of the page that openViewer() pushes by name.
QVariantMap AlbumScreenState::viewerProperties(const QList<AlbumEntry> &entries, int start, bool slideshow)
{
    return {
        {QStringLiteral("entries"), toVariantList(entries)},
        {QStringLiteral("startIndex"), start},
        {QStringLiteral("slideshow"), slideshow},
    };
}

void AlbumScreenState::open(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    const AlbumEntry &entry = m_items.at(index);
    if (entry.isVideo) {
        PlayerScreen::Options options;
        options.fromStart = true;
        options.homeVideo = true;
        launch(PlayerScreen::open(this, entry.id, options));
        return;
    }
    // The whole list goes along, videos included, so that the index in m_items points at the same
    // entry in the viewer.
    openViewer(viewerProperties(m_items, index, false));
}

void AlbumScreenState::openSlideshow()
{
    QList<AlbumEntry> photos;
    std::copy_if(m_items.begin(), m_items.end(), std::back_inserter(photos),
                 [](const AlbumEntry &e) { return !e.isVideo; });
    // Checked here too, because the call can come without a look at hasSlideshow. A single photo
    // leaves a show nothing to move to.
    if (photos.size() < 2)
        return;
    // The filtered list has its own numbering, so the show starts at 0 and not at an index of
    // m_items.
    openViewer(viewerProperties(photos, 0, true));
}

void AlbumScreenState::openViewer(QVariantMap properties)
{
    launch(Navigator::instance()->push(Navigator::Page::named(QStringLiteral("photoViewer"), std::move(properties)),
                                       this));
}

void AlbumScreenState::openAlbum(const QString &id, const QString &title)
{
    launch(openPhotoAlbum(this, id, title));
}
