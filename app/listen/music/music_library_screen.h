#pragma once

#include "core/nav/page_state.h"
#include "core/records/paging.h"
#include "listen/music/music_answers.h"
#include "listen/music/music_entries.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The page of one music library: the overview's rows and genres, and the
// library's albums (by the chosen sort and genre) or artists, paged in 60
// at a time as the page scrolls towards its end. A change of view, sort or
// genre starts the list over and drops the answers of the earlier choice;
// the overview stays. The latest failure stays on the page's error line.
class MusicLibraryScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The Library the shell shows.
    Q_PROPERTY(QVariant library READ library WRITE setLibrary NOTIFY libraryChanged)
    Q_PROPERTY(QString name READ name NOTIFY libraryChanged)
    Q_PROPERTY(View view READ view WRITE setView NOTIFY choiceChanged)
    // "added", "title", "artist" or "year".
    Q_PROPERTY(QString sort READ sort WRITE setSort NOTIFY choiceChanged)
    // The index of the sort among sortKeys.
    Q_PROPERTY(int sortIndex READ sortIndex NOTIFY choiceChanged)
    // The genre filter; empty for all genres.
    Q_PROPERTY(QString genre READ genre WRITE setGenre NOTIFY choiceChanged)
    // The index of the genre in the genre picker (0: all genres).
    Q_PROPERTY(int genreIndex READ genreIndex NOTIFY choiceChanged)
    Q_PROPERTY(QStringList sortLabels READ sortLabels NOTIFY textsChanged)
    // "All genres", then the overview's genres.
    Q_PROPERTY(QStringList genreLabels READ genreLabels NOTIFY overviewChanged)
    Q_PROPERTY(bool hasGenres READ hasGenres NOTIFY overviewChanged)
    Q_PROPERTY(QVariantList recentlyAdded READ recentlyAdded NOTIFY overviewChanged)
    Q_PROPERTY(QVariantList recentlyPlayed READ recentlyPlayed NOTIFY overviewChanged)
    Q_PROPERTY(MusicEntries *entries READ entries CONSTANT)
    // The first page of the current choice arrived, with no entries, and
    // there are no recently added albums.
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)

public:
    enum class View { Albums, Artists };
    Q_ENUM(View)

    static const QStringList sortKeys;
    // Further entries are asked for once the scroll position comes this
    // close to the end.
    static constexpr double loadAhead = 600;

    explicit MusicLibraryScreenState(QObject *parent = nullptr);

    QVariant library() const { return m_library; }
    void setLibrary(const QVariant &library);
    QString libraryId() const { return m_libraryId; }
    QString name() const { return m_name; }
    View view() const { return m_view; }
    void setView(View view);
    QString sort() const { return m_sort; }
    void setSort(const QString &sort);
    int sortIndex() const { return int(sortKeys.indexOf(m_sort)); }
    QString genre() const { return m_genre.value_or(QString()); }
    void setGenre(const QString &genre);
    int genreIndex() const;
    QStringList sortLabels() const;
    QStringList genreLabels() const;
    bool hasGenres() const { return !m_overview.genres.isEmpty(); }
    QVariantList recentlyAdded() const;
    QVariantList recentlyPlayed() const;
    MusicEntries *entries() { return &m_entries; }
    // The number of entries of the current choice, once known (Paging).
    std::optional<qint64> total() const { return m_paging.count(); }
    bool empty() const;

    // The overview and the first page (after the page's first frame); no
    // page is asked for before.
    Q_INVOKABLE void start();
    // Picks a sort by its place in sortKeys, a genre by its place in the
    // genre picker (0: all genres).
    Q_INVOKABLE void chooseSort(int index);
    Q_INVOKABLE void chooseGenre(int index);
    // The drop-downs: a sheet of the sorts or genres with the current one
    // marked; a choice is taken as above.
    Q_INVOKABLE void pickSort();
    Q_INVOKABLE void pickGenre();
    // Asks for the next page of the current view, unless one is under way
    // or every entry is loaded.
    Q_INVOKABLE void more();
    // The page's scroll view stands at `position` of at most `maxExtent`
    // (also after each page is shown: a first page that fits the window
    // never scrolls).
    Q_INVOKABLE void scrolled(double position, double maxExtent);
    // The entry `rows` rows below `index` (above for a negative count) in
    // a grid of `columns`: the last entry when the row below is short of
    // that column; -1 past the first or the last row loaded.
    Q_INVOKABLE int rowStep(int index, int rows, int columns) const;
    // Plays up to 100 tracks of the library in random order, of the chosen
    // genre (also from the Artists view).
    Q_INVOKABLE void shuffle();

Q_SIGNALS:
    void libraryChanged();
    void choiceChanged();
    void overviewChanged();
    void textsChanged();
    void emptyChanged();

private:
    // Starts the list over for the current choice.
    void reload();
    void show(const QVariantList &entries);
    QCoro::Task<void> pick(QString title, QStringList labels, int current, bool sort);

    QVariant m_library;
    QString m_libraryId;
    QString m_name;
    View m_view = View::Albums;
    QString m_sort = QStringLiteral("added");
    std::optional<QString> m_genre;
    MusicOverview m_overview;
    MusicEntries m_entries;
    Paging m_paging;
    bool m_started = false;
};
