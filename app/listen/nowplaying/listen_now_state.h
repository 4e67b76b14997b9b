#pragma once

#include "core/nav/page_state.h"
#include "core/session/listen_player.h"
#include "listen/chapter_rows.h"

#include <QDateTime>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class L;

// What the listen now page and the listen bar show of the app-wide listen
// player, and the operations they start on it. It keeps nothing of its own:
// every value is read from the player at each of its notifications.
// Operations go through act(), so a refused stream becomes a message.
class ListenNowState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY changed)
    // The bar stands while an item is loaded that has not yielded to music.
    Q_PROPERTY(bool barShown READ barShown NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    // The stream waits for data: the play button shows it loading instead
    // of Pause over a position that stands still.
    Q_PROPERTY(bool buffering READ buffering NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QVariant poster READ poster NOTIFY changed)
    Q_PROPERTY(bool isBook READ isBook NOTIFY changed)
    Q_PROPERTY(bool hasPodcast READ hasPodcast NOTIFY changed)
    // At least two chapters: the chapter line, buttons, list and sleep entry.
    Q_PROPERTY(bool hasChapters READ hasChapters NOTIFY changed)
    Q_PROPERTY(int chapter READ chapter NOTIFY changed)
    // The current chapter's title (or its number), empty without chapters.
    Q_PROPERTY(QString chapterLine READ chapterLine NOTIFY changed)
    // The bar's second line: the chapter line, else the subtitle.
    Q_PROPERTY(QString barLine READ barLine NOTIFY changed)
    Q_PROPERTY(double position READ position NOTIFY changed)
    Q_PROPERTY(double duration READ duration NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString positionText READ positionText NOTIFY changed)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed)
    Q_PROPERTY(QString speedLabel READ speedLabel NOTIFY changed)
    Q_PROPERTY(bool sleepSet READ sleepSet NOTIFY changed)
    Q_PROPERTY(QString sleepLabel READ sleepLabel NOTIFY changed)
    // The chapters as rows (empty without at least two chapters).
    Q_PROPERTY(ChapterRows *chapters READ chapters CONSTANT)

public:
    // The speed menu's entries.
    static const QList<double> speeds;
    // The sleep menu's entries in minutes.
    static const QList<int> sleepMinutes;

    explicit ListenNowState(QObject *parent = nullptr);

    // The player shown; by default the session's (tests give their own).
    void setPlayer(ListenPlayer *player);
    ListenPlayer *player() const { return m_player; }

    bool hasItem() const;
    bool barShown() const;
    bool playing() const;
    bool buffering() const;
    QString title() const;
    QString subtitle() const;
    QVariant poster() const;
    bool isBook() const;
    bool hasPodcast() const;
    bool hasChapters() const;
    int chapter() const;
    QString chapterLine() const;
    QString barLine() const;
    double position() const;
    double duration() const;
    double progress() const;
    QString positionText() const;
    QString remainingText() const;
    QString speedLabel() const;
    bool sleepSet() const;
    QString sleepLabel() const;
    ChapterRows *chapters() const { return m_chapters; }

    // The title of a chapter, or "Chapter <n>" when it has none.
    static QString chapterTitle(const L &l, const QList<BookChapter> &chapters, int index);
    // "0.75×", "1.0×".
    static QString speedEntry(double speed);
    // The sleep chip's label: the time left to a timed sleep, else "End
    // of chapter" for a chapter sleep, else "Sleep timer".
    static QString sleepLabelOf(const L &l, const std::optional<QDateTime> &sleepAt, bool chapterSleep,
                                const QDateTime &now);
    // "1 minute", "<n> minutes".
    static QString minutesEntry(const L &l, int minutes);
    // m:ss under an hour, else h:mm:ss.
    Q_INVOKABLE static QString clock(double seconds);
    // A length as hours and minutes in the active language.
    Q_INVOKABLE static QString hoursMinutesText(double seconds);

    Q_INVOKABLE void toggle();
    Q_INVOKABLE void skip(double seconds);
    Q_INVOKABLE void seek(double position);
    Q_INVOKABLE void nextChapter();
    Q_INVOKABLE void previousChapter();
    Q_INVOKABLE void stop();
    // The speed and sleep menus (sheets).
    Q_INVOKABLE void chooseSpeed();
    Q_INVOKABLE void chooseSleep();
    // Pushes the listen now page.
    Q_INVOKABLE void openNow();
    // Replaces the listen now page by the book's or the podcast's page.
    Q_INVOKABLE void openItemPage();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> askSpeed();
    QCoro::Task<void> askSleep();

    // The chapter rows follow the player's item and chapter.
    void syncChapters();

    QPointer<ListenPlayer> m_player;
    ChapterRows *m_chapters;
    QList<QMetaObject::Connection> m_connections;
};
