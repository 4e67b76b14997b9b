#pragma once

#include "core/records/listen_records.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The chapters of a book as rows of a list view: number, title (or
// "Chapter <n>"), start and length as clock text, and which one plays now.
// Rows are read one at a time as the view builds them; a new current
// chapter changes only the two rows concerned, and the same chapters set
// again change nothing, so the row that holds the focus stays.
class ChapterRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its page")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NumberRole = Qt::UserRole + 1, TitleRole, StartRole, StartTextRole, LengthTextRole, CurrentRole };

    explicit ChapterRows(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_chapters.size()); }
    int current() const { return m_current; }
    const QList<BookChapter> &chapters() const { return m_chapters; }

    // The rows of `chapters`; the same list again keeps the rows.
    void setChapters(const QList<BookChapter> &chapters);
    // Marks the chapter at `index` as the one playing (-1: none).
    void setCurrent(int index);
    // The titles' words in another language.
    void retranslate();

Q_SIGNALS:
    void countChanged();

private:
    QList<BookChapter> m_chapters;
    int m_current = -1;
};
