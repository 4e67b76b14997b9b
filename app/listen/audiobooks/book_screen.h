#pragma once

#include "core/nav/page_state.h"
#include "listen/chapter_rows.h"
#include "core/records/listen_records.h"

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class ListenPlayer;

// The page of one audiobook: the book's detail, and what the page shows of
// it worked out against the listen player at every change of the player
// (the book is current while it is the player's item; its position then
// is the player's). Play, start over, a chapter and the finished mark go
// to the player and the server. The page loads again when the player's
// item changes (closed or replaced), so that a later Resume starts where
// the server last heard the listener.
class BookScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY detailChanged)
    // The Book, or undefined before the first answer.
    Q_PROPERTY(QVariant book READ qmlBook NOTIFY detailChanged)
    Q_PROPERTY(QString overview READ overview NOTIFY detailChanged)
    Q_PROPERTY(QVariantList more READ more NOTIFY detailChanged)
    // The first load's failure in words ("http_404" as a book that is gone).
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    // Year, length and "<n> chapters" (two or more), joined with " · ".
    Q_PROPERTY(QString facts READ facts NOTIFY shownChanged)
    Q_PROPERTY(bool current READ current NOTIFY shownChanged)
    Q_PROPERTY(bool started READ started NOTIFY shownChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY shownChanged)
    // The book is current and its stream delivers nothing yet (or no more):
    // the main button shows that, not Pause over a position standing still.
    Q_PROPERTY(bool buffering READ buffering NOTIFY shownChanged)
    Q_PROPERTY(double shownPosition READ shownPosition NOTIFY shownChanged)
    // The progress line and "<rest> left" stand.
    Q_PROPERTY(bool progressShown READ progressShown NOTIFY shownChanged)
    Q_PROPERTY(double progress READ progress NOTIFY shownChanged)
    Q_PROPERTY(QString leftText READ leftText NOTIFY shownChanged)
    // "Finished" stands under the facts.
    Q_PROPERTY(bool finishedShown READ finishedShown NOTIFY shownChanged)
    Q_PROPERTY(QString mainText READ mainText NOTIFY shownChanged)
    Q_PROPERTY(QString mainIcon READ mainIcon NOTIFY shownChanged)
    Q_PROPERTY(QString markText READ markText NOTIFY shownChanged)
    Q_PROPERTY(QString markIcon READ markIcon NOTIFY shownChanged)
    // The chapters as rows (only with two or more).
    Q_PROPERTY(ChapterRows *chapters READ chapters CONSTANT)
    // The index of the chapter that holds the player's position while the
    // book is current; -1 otherwise.
    Q_PROPERTY(int currentChapter READ currentChapter NOTIFY shownChanged)

public:
    explicit BookScreenState(QObject *parent = nullptr);

    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    bool loaded() const { return m_detail.has_value(); }
    const std::optional<BookDetail> &detail() const { return m_detail; }
    QString overview() const;
    QVariantList more() const;
    QString errorMessage() const;
    QString facts() const;
    bool current() const;
    bool started() const;
    // The book is the player's item and played to its end.
    bool ended() const;
    bool playing() const;
    bool buffering() const;
    double shownPosition() const;
    bool progressShown() const;
    double progress() const;
    QString leftText() const;
    bool finishedShown() const;
    QString mainText() const;
    QString mainIcon() const;
    QString markText() const;
    QString markIcon() const;
    ChapterRows *chapters() const { return m_chapters; }
    int currentChapter() const;

    // Asks for the book (at start, after a change of the mark, after the
    // player's item changed).
    Q_INVOKABLE void load();
    // The main button: pause or resume the book when it is the player's
    // item, else play it from its saved position (0 when finished).
    Q_INVOKABLE void play();
    Q_INVOKABLE void startOver();
    Q_INVOKABLE void playChapter(int index);
    // Marks the book finished or not (the opposite of its mark), closing
    // the player first when it holds the book, even when the server then
    // refuses.
    Q_INVOKABLE void toggleFinished();
    Q_INVOKABLE void open(const QString &bookId);

Q_SIGNALS:
    void itemIdChanged();
    void detailChanged();
    void shownChanged();

private:
    QVariant qmlBook() const;
    ListenPlayer *player() const;
    void playerChanged();
    void playFrom(std::optional<double> start);
    QCoro::Task<void> setFinished(bool finished);

    // The chapter rows follow the detail and the player's chapter.
    void syncChapters();

    QString m_itemId;
    std::optional<BookDetail> m_detail;
    ChapterRows *m_chapters;
    // The player's item when the page last looked.
    std::optional<QString> m_playerItem;
};
