#pragma once

#include "core/nav/page_state.h"
#include "core/records/media_card.h"
#include "playback/engine/playback_records.h"
#include "playback/timeline.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class PlaybackApi;
class PlayerScreenState;
class PreparedInfo;

// The player page's moments and what comes next: the intro and credits
// skips, the chapters (list, jumps), the look-up of the next item, its
// offer at the credits with a countdown, the end of the file and the
// still-watching question. The page state owns it (state.moments in QML).
//
// One page plays one item. What comes next is the page's queue (items the
// opener gave, played in order from their start) or, with an empty queue,
// the item the server names. A minute before the credits the page looks it
// up once and asks for its playback information ahead of time, so that the
// next page starts without a round trip; at the credits the server's next
// item is offered (with a countdown when the server wants it played on);
// at the end of the file the queue's head, the offered item or the
// server's answer plays, or the page closes.
class PlayerMoments : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of the player page")
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed)
    Q_PROPERTY(bool hasChapters READ hasChapters NOTIFY changed)
    Q_PROPERTY(bool skipIntroShown READ skipIntroShown NOTIFY changed)
    Q_PROPERTY(bool skipCreditsShown READ skipCreditsShown NOTIFY changed)
    Q_PROPERTY(QString skipLabel READ skipLabel NOTIFY changed)
    Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY changed)
    Q_PROPERTY(bool upNextShown READ upNextShown NOTIFY changed)
    Q_PROPERTY(QString upNextImage READ upNextImage NOTIFY changed)
    Q_PROPERTY(QString upNextLabel READ upNextLabel NOTIFY changed)
    Q_PROPERTY(QString upNextTitle READ upNextTitle NOTIFY changed)

public:
    // A child of `page`.
    explicit PlayerMoments(PlayerScreenState &page);

    bool hasNext() const;
    bool hasChapters() const;
    bool skipIntroShown() const;
    bool skipCreditsShown() const;
    QString skipLabel() const;
    QString nextLabel() const;
    bool upNextShown() const { return m_next.has_value() && !m_upNextDismissed; }
    QString upNextImage() const;
    QString upNextLabel() const;
    QString upNextTitle() const;

    // Whether a segment's skip button shows at `position`.
    static bool skipShown(const std::optional<Segment> &segment, double position);
    static bool creditsSkipShown(const std::optional<Segment> &credits, double position, double duration,
                                 bool nextOffered);
    // The next item's "S1 E2 · Title" line.
    static QString upNextTitleOf(const MediaCard &card);
    // Where the credits begin: the file's credits segment, else the
    // duration less a tenth of it, at most 25 s.
    static double creditsMoment(const std::optional<PlayableFile> &file, double duration);
    // The last chapter that starts at or before `position`; 0 when none.
    static int chapterIndexAt(const QList<Chapter> &chapters, double position);
    // Where a chapter jump from `position` goes; none when nowhere.
    static std::optional<double> chapterTarget(const QList<Chapter> &chapters, double position, int direction);
    // A chapter's title, else "Chapter " and its number.
    static QString chapterName(const QList<Chapter> &chapters, int index);
    // The name of the chapter playing at `seconds`; empty before the first.
    static QString chapterLabelAt(const std::optional<Timeline> &timeline, double seconds);

    Q_INVOKABLE void skipSegment();
    Q_INVOKABLE void dismissUpNext();
    // For tests and the item that offers it: the card shown as next.
    void setNext(std::optional<MediaCard> card, std::optional<int> countdown);

    // Every progress tick, after the report: skips the intro once, looks
    // ahead a minute before the credits and offers the next item at them.
    void checkMoments();
    // Starts the look-up of what comes next (once per page) and asks for
    // its playback information ahead of time.
    void prepareNext();
    // The 10-step countdown to the offered item.
    void startCountdown();
    // The engine reached the end of the file: the queue, the offered or
    // the server's next item plays, or the page closes.
    void finished();
    // Plays the offered item: `automatic` counts towards the still-watching
    // question, a user's choice starts the count afresh.
    Q_INVOKABLE void playNext(bool automatic = false);
    // The next button: the queue's head, else the offered item.
    Q_INVOKABLE void goNext();
    // A seek to `target`: an item offered at the credits is withdrawn by a
    // seek to well before the end (the question comes again at them).
    void seeking(double target);
    std::optional<int> countdown() const { return m_countdown; }
    const std::optional<MediaCard> &next() const { return m_next; }
    bool nextAsked() const { return m_nextAsked; }
    bool introSkipped() const { return m_introSkipped; }
    // The still-watching question is open.
    bool asking() const { return m_askingStillWatching; }

    // Seeks to the start of the next (+1) or previous (-1) chapter; back
    // restarts the current chapter once it played for more than 3 s.
    void chapterJump(int direction);
    // The "Chapters" button: a list of the chapters to seek to.
    Q_INVOKABLE void pickChapter();
    QCoro::Task<void> chapterPicker();

    // Closing the page: the countdown stops, the playback information put
    // ahead of time goes but for the successor's.
    void close();

Q_SIGNALS:
    // Any of the part's values may have changed (also on every change of
    // the page's controls overlay).
    void changed();

private:
    using Guard = PageState::Guard;
    struct NextLookup;
    // Closes the page at the end of play.
    void closeAtEnd();
    void countdownStep();
    QCoro::Task<void> runLookup(Guard page, std::shared_ptr<PlaybackApi> pb, QString itemId,
                                std::shared_ptr<NextLookup> lookup);
    static QCoro::Task<std::optional<MediaCard>> nextOf(std::shared_ptr<NextLookup> lookup);
    QCoro::Task<void> runOffer(Guard page, std::shared_ptr<NextLookup> lookup);
    QCoro::Task<void> runFinished(Guard page, std::shared_ptr<NextLookup> lookup);
    QCoro::Task<void> askStillWatching(Guard page, MediaCard card);
    QCoro::Task<void> runChapterPicker(Guard page);

    PlayerScreenState &m_page;
    bool m_introSkipped = false;
    bool m_nextAsked = false;
    std::optional<MediaCard> m_next;
    bool m_upNextDismissed = false;
    std::optional<int> m_countdown;
    QTimer m_countdownTimer;
    std::shared_ptr<NextLookup> m_nextLookup;
    // The playback-information entries this page put ahead of time; the
    // page takes them back when it closes, but for its successor's.
    QHash<QString, std::shared_ptr<PreparedInfo>> m_madePrepared;
    bool m_askingStillWatching = false;
};
