#pragma once

#include "core/nav/page_state.h"
#include "playback/timeline.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class PlayerScreenState;
class TrickplaySheets;

// The player page's transport: play and pause, seeks (in the engine for a
// stream it can seek, else by a new stream start at the target), nudges
// that seek once after a burst, speed, volume and mute, and the seek bar
// with its keys, pointer, chapter marks and the previews of the position
// being chosen. The page state owns it (state.transport in QML); the
// party is asked before a play change or a seek is carried out.
class PlayerTransport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of the player page")
    Q_MOC_INCLUDE("playback/seekbar/trickplay_sheets.h")
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(double speed READ speed NOTIFY changed)
    Q_PROPERTY(double volume READ volume NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(bool silent READ silent NOTIFY changed)
    Q_PROPERTY(QString playTooltip READ playTooltip NOTIFY changed)
    Q_PROPERTY(QString muteTooltip READ muteTooltip NOTIFY changed)
    // The bar is drawn thicker while focused, hovered or dragged.
    Q_PROPERTY(bool seekEmphasised READ seekEmphasised NOTIFY seekChanged)
    Q_PROPERTY(bool seekFocused READ seekFocused NOTIFY seekChanged)
    // Played share of the bar, 0..1.
    Q_PROPERTY(double progress READ progress NOTIFY positionChanged)
    // Chapter starts from the second chapter on, as shares of the bar.
    Q_PROPERTY(QList<double> chapterMarks READ chapterMarks NOTIFY changed)
    // A preview of the position being chosen: while a position is pending,
    // no start runs, the file has thumbnails and a duration.
    Q_PROPERTY(bool previewShown READ previewShown NOTIFY positionChanged)
    Q_PROPERTY(double previewSeconds READ previewSeconds NOTIFY positionChanged)
    Q_PROPERTY(QString previewClock READ previewClock NOTIFY positionChanged)
    Q_PROPERTY(QString previewChapter READ previewChapter NOTIFY positionChanged)
    // The thumbnail sheets of the file whose timeline is loaded; null
    // without thumbnails.
    Q_PROPERTY(TrickplaySheets *trickplaySheets READ trickplaySheets NOTIFY changed)

public:
    // A child of `page`.
    explicit PlayerTransport(PlayerScreenState &page);

    bool playing() const;
    double speed() const { return m_speed; }
    double volume() const { return m_volume; }
    bool muted() const { return m_muted; }
    bool silent() const { return m_muted || m_volume <= 0; }
    QString playTooltip() const;
    QString muteTooltip() const;

    // Seeks to `target` (file time), clamped to 0 .. seek ceiling: in the
    // engine for a stream that it can seek, else by a new stream start.
    QCoro::Task<void> seekTo(double target, bool silent = false);
    // For QML: seekTo without waiting.
    Q_INVOKABLE void seek(double target);
    // Seeks at once by `step` seconds from the current position (the
    // controls' back and forward buttons, a double tap).
    Q_INVOKABLE void seekBy(double step);
    // Moves the pending position by `step`; one seek follows a burst.
    Q_INVOKABLE void nudge(double step);
    Q_INVOKABLE void setPlaying(bool playing);
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void setSpeed(double speed);
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void toggleMute();

    // The seek bar's keys (key-down or repeat), and its key-ups, which end
    // a held key's growing steps.
    Q_INVOKABLE bool onSeekKey(int key, bool repeat);
    Q_INVOKABLE void seekKeyReleased();
    // The seek bar's pointer: x from the bar's left edge of a bar `width`
    // wide. Nothing while the duration is 0.
    Q_INVOKABLE void seekTap(double x, double width);
    Q_INVOKABLE void seekDragStart(double x, double width);
    Q_INVOKABLE void seekDragUpdate(double x, double width);
    Q_INVOKABLE void seekDragEnd();
    Q_INVOKABLE void setSeekHovered(bool hovered);
    Q_INVOKABLE void setSeekFocused(bool focused);

    bool seekEmphasised() const { return m_seekFocused || m_seekHovered || m_dragging; }
    bool seekFocused() const { return m_seekFocused; }
    bool dragging() const { return m_dragging; }
    int seekRepeats() const { return m_seekRepeats; }
    double progress() const;
    QList<double> chapterMarks() const;
    bool previewShown() const;
    double previewSeconds() const;
    QString previewClock() const;
    QString previewChapter() const;
    TrickplaySheets *trickplaySheets() const { return m_sheets; }

    // The controls hide (or show again): while they are away the seek bar
    // keeps Left and Right when it had the focus.
    void controlsHidden();
    void controlsShown() { m_seekKeepsArrows = false; }
    // Whether the seek bar still takes Left and Right with the controls
    // away.
    bool seekKeepsArrows() const { return m_seekKeepsArrows; }
    // Keeps the sheet cache in step with the page's loaded timeline.
    void syncSheets();
    // Closing the page: a pending nudge seeks no more.
    void close() { m_nudgeTimer.stop(); }

    // The step of a held arrow key after `repeats` repeats.
    static double seekStep(int repeats);
    // The position under x on a bar `width` wide, clamped to the bar.
    static double positionAt(double x, double width, double duration);
    static QList<double> marksOf(const std::optional<Timeline> &timeline, double duration);
    // The left edge of the preview above a bar `width` wide at `progress`.
    Q_INVOKABLE static double barPreviewX(double progress, double width);
    // The left edge of the large preview on a page `width` wide.
    Q_INVOKABLE static double scrubPreviewX(double share, double width);

Q_SIGNALS:
    // Any of the part's values may have changed (also on every repaint of
    // the page and every change of its controls overlay).
    void changed();
    void positionChanged();
    // The seek bar's focus, hover or drag changed.
    void seekChanged();

private:
    using Guard = PageState::Guard;
    QCoro::Task<void> runSeek(Guard page, double target, bool silent);

    PlayerScreenState &m_page;
    double m_speed = 1;
    double m_volume = 100;
    bool m_muted = false;
    QTimer m_nudgeTimer;
    bool m_seekFocused = false;
    // The controls hid themselves while the seek bar had the focus: Left
    // and Right still reach it (in growing steps) and bring them back.
    bool m_seekKeepsArrows = false;
    bool m_seekHovered = false;
    bool m_dragging = false;
    int m_seekRepeats = 0;
    TrickplaySheets *m_sheets = nullptr; // a child of this part
};
