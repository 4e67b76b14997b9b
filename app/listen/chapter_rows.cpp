/*
 * Serves a book's chapters to a list view as a flat model, with the current chapter kept as a row
 * index beside the list. A new list resets the model, while a new current row or language only
 * reports changed data, so the view keeps its rows. Set the chapters before the current row, since
 * a new list clears it.
 */
#include "listen/chapter_rows.h"

#include "kit/clock_text.h"
#include "l10n/l.h"

ChapterRows::ChapterRows(QObject *parent) : QAbstractListModel(parent) {}

int ChapterRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ChapterRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_chapters.size())
        return QVariant();
    const int row = index.row();
    const BookChapter &chapter = m_chapters.at(row);
    switch (role) {
    case NumberRole:
        return row + 1;
    case TitleRole:
        // A chapter without a title is named by its number, so row 0 reads as chapter 1.
        return chapter.title.isEmpty() ? L::of().text(QStringLiteral("listenChapterNumber")).arg(row + 1)
                                       : chapter.title;
    case StartRole:
        return chapter.start;
    case StartTextRole:
        return clockText(chapter.start);
    case LengthTextRole:
        // A chapter whose end lies before its start shows a length of 0 instead of a negative one.
        return clockText(std::max(0.0, chapter.end - chapter.start));
    case CurrentRole:
        return row == m_current;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ChapterRows::roleNames() const
{
    return {{NumberRole, "number"},         {TitleRole, "title"},           {StartRole, "start"},
            {StartTextRole, "startText"},   {LengthTextRole, "lengthText"}, {CurrentRole, "current"}};
}

void ChapterRows::setChapters(const QList<BookChapter> &chapters)
{
    if (chapters == m_chapters)
        return;
    const bool counted = chapters.size() != m_chapters.size();
    beginResetModel();
    m_chapters = chapters;
    // The old index belonged to the old list and could point past the end of the new one.
    m_current = -1;
    endResetModel();
    if (counted)
        Q_EMIT countChanged();
}

void ChapterRows::setCurrent(int index)
{
    if (index < 0 || index >= m_chapters.size())
        index = -1;
    if (index == m_current)
        return;
    // The new value is in place before the signals, as views may call data() while handling them.
    // Going from row 2 to row 3 reports both; going to -1 reports only the row left.
    const int before = std::exchange(m_current, index);
    if (before >= 0)
        Q_EMIT dataChanged(this->index(before), this->index(before), {CurrentRole});
    if (index >= 0)
        Q_EMIT dataChanged(this->index(index), this->index(index), {CurrentRole});
}

void ChapterRows::retranslate()
{
    // An empty list has no first or last row to report.
    if (!m_chapters.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {TitleRole});
}
