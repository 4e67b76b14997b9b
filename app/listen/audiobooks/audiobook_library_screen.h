#pragma once

#include "core/nav/page_state.h"
#include "core/records/library.h"
#include "core/records/listen_records.h"
#include "core/records/paging.h"

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "listen/record_list_model.h"

// The page of one audiobook library: the overview (continue listening,
// recently added, the authors) and the grid of every book in the chosen
// sort, of all authors or one, loaded a page of 60 at a time as the view
// comes near its end. The overview loads beside the grid: a new sort or
// author keeps it. A page of an earlier choice never reaches the grid, and
// one page request of the current choice is on its way at a time.
class AudiobookLibraryScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant library READ qmlLibrary WRITE setLibraryValue NOTIFY libraryChanged)
    // "1 book" or "<n> books" while the total is known and no author is
    // chosen; else empty.
    Q_PROPERTY(QString countText READ countText NOTIFY shownChanged)
    // The total is known and 0, and nothing was added recently.
    Q_PROPERTY(bool empty READ empty NOTIFY shownChanged)
    Q_PROPERTY(QVariantList continueListening READ continueListening NOTIFY overviewChanged)
    Q_PROPERTY(QVariantList recentlyAdded READ recentlyAdded NOTIFY overviewChanged)
    // The author choice stands only with two authors or more.
    Q_PROPERTY(bool authorsShown READ authorsShown NOTIFY overviewChanged)
    Q_PROPERTY(QString sortKey READ sortKey NOTIFY shownChanged)
    Q_PROPERTY(QString sortText READ sortText NOTIFY shownChanged)
    // The chosen author's name, or undefined for all.
    Q_PROPERTY(QVariant author READ qmlAuthor NOTIFY shownChanged)
    Q_PROPERTY(QString authorText READ authorText NOTIFY shownChanged)
    Q_PROPERTY(RecordListModel *books READ books CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY shownChanged)

public:
    // How near the end (in pixels) the view must come to ask for more.
    static constexpr double nearEndMargin = 600;
    // The sort keys in the order of the choice.
    static const QStringList sortKeys;

    explicit AudiobookLibraryScreenState(QObject *parent = nullptr);

    Library library() const { return m_library; }
    void setLibrary(const Library &library);
    QString countText() const;
    bool empty() const;
    QVariantList continueListening() const;
    QVariantList recentlyAdded() const;
    bool authorsShown() const { return m_overview.authors.size() >= 2; }
    const BookOverview &overview() const { return m_overview; }
    QString sortKey() const { return m_sort; }
    QString sortText() const;
    std::optional<QString> author() const { return m_author; }
    QString authorText() const;
    RecordListModel *books() const { return m_books; }
    bool loading() const { return m_loading; }
    // The number of books of the current choice, once known (Paging).
    std::optional<qint64> total() const { return m_paging.count(); }

    // The overview and the first page, once.
    Q_INVOKABLE void start();
    // The next page, unless one is on its way or all are there.
    Q_INVOKABLE void more();
    // A scroll view of the page moved (or grew): asks for more once
    // `position` passes `maxExtent` less the margin.
    Q_INVOKABLE void scrolled(double position, double maxExtent);
    // The sort and author choices (a sheet each).
    Q_INVOKABLE void chooseSort();
    Q_INVOKABLE void chooseAuthor();
    void setSort(const QString &key);
    void setAuthor(std::optional<QString> author);
    Q_INVOKABLE void open(const QString &bookId);

Q_SIGNALS:
    void libraryChanged();
    void overviewChanged();
    void shownChanged();

private:
    QVariant qmlLibrary() const { return QVariant::fromValue(m_library); }
    void setLibraryValue(const QVariant &value);
    QVariant qmlAuthor() const;
    void reload();
    QCoro::Task<void> pickSort();
    QCoro::Task<void> pickAuthor();

    Library m_library;
    BookOverview m_overview;
    RecordListModel *m_books;
    Paging m_paging;
    QString m_sort = QStringLiteral("added");
    std::optional<QString> m_author;
    bool m_loading = false;
    bool m_started = false;
};
