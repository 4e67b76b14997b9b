#pragma once

#include "core/nav/page_state.h"
#include "library/photos/album_entry.h"

#include <QList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>

// The photo viewer's state: the entries it pages through, the one shown,
// the slideshow and the overlay. The view follows `index` (animating to
// it) and reports the page a swipe came to with setIndex.
class PhotoViewerState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The entries, as albumEntry values; set once, before start().
    Q_PROPERTY(QVariantList entries READ entryList WRITE setEntryList NOTIFY entriesChanged)
    Q_PROPERTY(int startIndex READ startIndex WRITE setStartIndex NOTIFY startChanged)
    Q_PROPERTY(bool slideshow READ slideshow WRITE setSlideshow NOTIFY startChanged)
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(bool overlayShown READ overlayShown NOTIFY overlayShownChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    // "<index + 1> / <count>".
    Q_PROPERTY(QString position READ position NOTIFY indexChanged)
    // The full date of the shown entry, or its title when it has no date.
    Q_PROPERTY(QString heading READ heading NOTIFY indexChanged)
    // The shown entry's place; empty when none.
    Q_PROPERTY(QString place READ place NOTIFY indexChanged)

public:
    // How often the slideshow moves on; tests shorten it.
    static std::chrono::milliseconds slideshowInterval;

    explicit PhotoViewerState(QObject *parent = nullptr);

    QVariantList entryList() const;
    void setEntryList(const QVariantList &entries);
    void setEntries(QList<AlbumEntry> entries);
    const QList<AlbumEntry> &entries() const { return m_entries; }
    int startIndex() const { return m_startIndex; }
    void setStartIndex(int index);
    bool slideshow() const { return m_slideshow; }
    void setSlideshow(bool slideshow);

    int count() const { return int(m_entries.size()); }
    int index() const { return m_index; }
    bool overlayShown() const { return m_overlayShown; }
    bool running() const { return m_timer.isActive(); }
    QString position() const;
    QString heading() const;
    QString place() const;

    // Shows the start entry, and starts the slideshow when asked to.
    Q_INVOKABLE void start();
    // Moves to an entry; nothing when it is not one.
    Q_INVOKABLE void go(int index);
    // Starts the slideshow (hiding the overlay) or stops it (the overlay
    // stays as it is).
    Q_INVOKABLE void toggleShow();
    Q_INVOKABLE void toggleOverlay();
    // The page a swipe came to.
    Q_INVOKABLE void setIndex(int index);
    // A key-down or a repeat while the viewer has the focus: Right and Left
    // move, Up and Down show or hide the overlay, the OK keys and Space
    // start or stop the slideshow on key-down only (a repeat is taken and
    // does nothing). False for every other key.
    Q_INVOKABLE bool keyPressed(int key, bool autoRepeat);

    // The full photo of an entry, loaded without the artwork cache from the
    // Api in scope; "" when its id cannot stand in an address.
    Q_INVOKABLE QString photoSource(int index) const;
    // The thumbnail path of an entry (undefined when none).
    Q_INVOKABLE QVariant thumbnail(int index) const;

Q_SIGNALS:
    void entriesChanged();
    void startChanged();
    void indexChanged();
    void overlayShownChanged();
    void runningChanged();

private:
    void tick();
    void setOverlayShown(bool shown);

    QList<AlbumEntry> m_entries;
    int m_startIndex = 0;
    bool m_slideshow = false;
    int m_index = 0;
    bool m_overlayShown = true;
    QTimer m_timer;
};
