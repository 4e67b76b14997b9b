#pragma once

#include "core/nav/page_state.h"
#include "core/records/media_card.h"
#include "library/photos/album_entry.h"

#include <QJsonValue>
#include <QList>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>


// The album page's state: one album of a photo or home-video library, read
// once after the page's first frame, with its sub-albums and its entries
// (photos and videos) in the layout the server chose.
class AlbumScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString albumId READ albumId WRITE setAlbumId NOTIFY albumIdChanged)
    // The album's title; empty until loaded.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool videosLibrary READ videosLibrary NOTIFY changed)
    // "Tiles", "List" or "Days": what the page shows.
    Q_PROPERTY(QString layout READ layout NOTIFY changed)
    // The sub-albums, as mediaCard values.
    Q_PROPERTY(QVariantList albums READ albumList NOTIFY changed)
    // One map per entry, in the server's order (see cell()).
    Q_PROPERTY(QVariantList entries READ entryList NOTIFY changed)
    // The "Days" layout: one map per run, {heading, entries}.
    Q_PROPERTY(QVariantList runs READ runList NOTIFY changed)
    // "<n> photos and videos"; empty until loaded.
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // "Folders" in a videos library, else "Albums".
    Q_PROPERTY(QString albumsTitle READ albumsTitle NOTIFY changed)
    Q_PROPERTY(bool hasSlideshow READ hasSlideshow NOTIFY changed)
    // Loaded, without entries and without sub-albums.
    Q_PROPERTY(bool empty READ empty NOTIFY changed)

public:
    // Consecutive entries of one day, and its heading.
    struct DayRun
    {
        QString heading;
        QList<int> entries;
        bool operator==(const DayRun &other) const = default;
    };

    explicit AlbumScreenState(QObject *parent = nullptr);

    QString albumId() const { return m_albumId; }
    void setAlbumId(const QString &id);
    QString title() const { return m_album ? m_album->title : QString(); }
    bool loaded() const { return m_loaded; }
    bool videosLibrary() const { return m_videosLibrary; }
    QString layout() const { return m_layout; }
    const QList<AlbumEntry> &items() const { return m_items; }
    const QList<MediaCard> &albums() const { return m_albums; }
    QVariantList albumList() const { return toVariantList(m_albums); }
    QVariantList entryList() const;
    QVariantList runList() const;
    QString countText() const;
    QString albumsTitle() const;
    bool hasSlideshow() const;
    bool empty() const { return m_loaded && m_items.isEmpty() && m_albums.isEmpty(); }

    // Loads the album once: after the first frame of the window that shows
    // `view` (once it stands in one), or at once without a view. Later
    // calls do nothing.
    Q_INVOKABLE void start(QQuickItem *view = nullptr);
    // Picks an entry: a video plays from the start as a home video; a photo
    // opens the viewer over every entry at that photo.
    Q_INVOKABLE void open(int index);
    // The viewer over the photos alone, with the slideshow running.
    Q_INVOKABLE void openSlideshow();
    // A sub-album's page.
    Q_INVOKABLE void openAlbum(const QString &id, const QString &title);

    // The layout shown for the answer's "layout" (none when absent): "Tiles"
    // for a videos library without one, "Days" for any other album, and
    // "Days" for a value that is neither "Tiles" nor "List".
    static QString layoutFor(const std::optional<QString> &chosen, bool videosLibrary);
    // Runs of consecutive entries with the same day text (the full date of
    // the taken-at time, or "No date"), in the entries' order.
    static QList<DayRun> dayRuns(const QList<AlbumEntry> &entries);
    // Seconds as "m:ss" under an hour and "h:mm:ss" from an hour on,
    // rounded to the nearest second (halves away from zero).
    static QString clock(double seconds);
    // The viewer's page: entries, start index, slideshow.
    static QVariantMap viewerProperties(const QList<AlbumEntry> &entries, int start, bool slideshow);

Q_SIGNALS:
    void albumIdChanged();
    void changed();

private:
    struct Answer
    {
        MediaCard album;
        QList<MediaCard> albums;
        QList<AlbumEntry> items;
        bool videosLibrary = false;
        std::optional<QString> layout;
    };
    static QCoro::Task<Answer> fetch(std::shared_ptr<Api> api, QString id);
    static Answer read(const QJsonValue &value);
    void apply(Answer answer);
    void load();
    void openViewer(QVariantMap properties);
    QVariantMap cell(int index) const;

    QString m_albumId;
    bool m_started = false;
    std::optional<MediaCard> m_album;
    QList<MediaCard> m_albums;
    QList<AlbumEntry> m_items;
    bool m_loaded = false;
    bool m_videosLibrary = false;
    QString m_layout = QStringLiteral("Days");
};
