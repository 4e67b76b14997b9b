#pragma once

#include "core/nav/keyed_rows.h"
#include "core/nav/page_state.h"
#include "core/records/home_data.h"
#include "core/records/library.h"
#include "core/records/media_card.h"
#include "core/records/paging.h"
#include "kit/focus/focus_node.h"
#include "library/library_filters.h"
#include "library/library_layout.h"
#include "library/library_query.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class LibraryTitles;

// The state of a library page: the titles of the current query, loaded
// sixty at a time into a sparse map while the views ask for their cells,
// as many cells as the count the server told or, when it told none to be
// believed, as the titles loaded (Paging);
// the recommendations, collections and filter lists, loaded once; the
// sort and filters; the view mode and tile size; and the letter jump.
//
// Every load takes the page's generation: an answer is applied only while
// the page exists and no reload happened since its request. A malformed
// answer applies nothing.
class LibraryScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // A Library, or a map with its id, name and kind.
    Q_PROPERTY(QVariant library READ qmlLibrary WRITE setQmlLibrary NOTIFY libraryChanged)
    Q_PROPERTY(QString name READ name NOTIFY libraryChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY libraryChanged)
    Q_PROPERTY(bool photos READ photos NOTIFY libraryChanged)
    Q_PROPERTY(bool clips READ clips NOTIFY libraryChanged)
    Q_PROPERTY(bool canRecommend READ canRecommend NOTIFY libraryChanged)

    Q_PROPERTY(QAbstractItemModel *titles READ titlesModel CONSTANT)
    // The number of titles of the current query; null until known (from a
    // count the server told, or once the pages ended).
    Q_PROPERTY(QVariant total READ qmlTotal NOTIFY titlesChanged)
    Q_PROPERTY(int cellCount READ cellCount NOTIFY titlesChanged)

    Q_PROPERTY(bool showCollections READ showCollections NOTIFY shownChanged)
    Q_PROPERTY(bool showRecommended READ showRecommended NOTIFY shownChanged)
    Q_PROPERTY(QVariantList collections READ qmlCollections NOTIFY collectionsChanged)
    Q_PROPERTY(int collectionCount READ collectionCount NOTIFY collectionsChanged)
    // The recommendation rows; null until they arrived.
    Q_PROPERTY(QVariant sections READ qmlSections NOTIFY sectionsChanged)
    Q_PROPERTY(QStringList genres READ genres NOTIFY filtersChanged)
    // The artists of a music-video library, one row each: a map of artist,
    // count and poster (undefined without one) and countText.
    Q_PROPERTY(KeyedRows *artistRows READ artistRows CONSTANT)
    // Maps of index and letter.
    Q_PROPERTY(QVariantList letters READ qmlLetters NOTIFY lettersChanged)

    Q_PROPERTY(QString sort READ sort NOTIFY queryChanged)
    Q_PROPERTY(bool reversed READ reversed NOTIFY queryChanged)
    Q_PROPERTY(bool anyFilter READ anyFilter NOTIFY queryChanged)
    // The sort and filter row (filterButtons).
    Q_PROPERTY(QVariantList controls READ filterButtons NOTIFY controlsChanged)

    Q_PROPERTY(QString mode READ modeName NOTIFY viewChanged)
    Q_PROPERTY(int size READ size NOTIFY viewChanged)
    Q_PROPERTY(QStringList modes READ modeNames NOTIFY libraryChanged)
    Q_PROPERTY(double tileWidth READ tileWidth NOTIFY viewChanged)
    Q_PROPERTY(double bannerWidth READ bannerWidth NOTIFY viewChanged)
    // The width of the titles area at its last layout.
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY widthChanged)
    // The rows of the current mode at that width: columns, columnWidth,
    // spacing, cellHeight and stride.
    Q_PROPERTY(QVariantMap layout READ layout NOTIFY layoutChanged)
    // The details columns for that width, by name.
    Q_PROPERTY(QStringList columns READ columnNames NOTIFY widthChanged)

    // The index a letter jump aims at; -1 for none.
    Q_PROPERTY(int jumpIndex READ jumpIndex NOTIFY jumpChanged)
    Q_PROPERTY(FocusNode *jumpFocus READ jumpFocus CONSTANT)

public:
    struct Artist
    {
        QString artist;
        std::optional<qint64> count;
        std::optional<QString> poster;
    };
    struct Letter
    {
        int index = 0;
        QString letter;
    };

    static constexpr int pageSize = 60;
    // How far past a built cell the next page is fetched.
    static constexpr int lookAhead = 12;
    // The pages of cards kept at most: beyond them the pages farthest from
    // the last card asked for are let go (and fetched again when a cell
    // comes back to them), so a library of any size costs the memory of a
    // few thousand cards.
    static constexpr int keptPages = 40;
    // The most titles a query shows: the grid keeps only the pages near
    // the view, so it may list far more than a list that holds its entries.
    static constexpr int maxTitles = 1000000;
    // The most artists of the strip and letters of the letter bar.
    static constexpr int maxArtists = 1000;
    static constexpr int maxLetters = 200;

    explicit LibraryScreenState(QObject *parent = nullptr);
    ~LibraryScreenState() override;

    const Library &library() const { return m_library; }
    void setLibrary(const Library &library);
    QVariant qmlLibrary() const;
    void setQmlLibrary(const QVariant &library);
    QString name() const { return m_library.name; }
    QString kind() const { return m_library.kind; }
    bool photos() const;
    bool folders() const;
    bool clips() const;
    bool local() const;
    bool canRecommend() const;

    // Loads the first page, the letters, the collections and the filter
    // lists, and takes the stored view. Once, after the library is set.
    Q_INVOKABLE void start();

    LibraryTitles *titles() const { return m_titles; }
    QAbstractItemModel *titlesModel() const;
    std::optional<int> total() const;
    QVariant qmlTotal() const;
    int cellCount() const { return int(m_paging.rows()); }
    const QMap<int, MediaCard> &cards() const { return m_cards; }
    const QSet<int> &loading() const { return m_loading; }

    // The card of a cell, or none while its page has not loaded; queues
    // the loads it needs (its page, then the page 12 cards on) for after
    // the current frame.
    std::optional<MediaCard> cardAt(int index);
    // Loads one page of the current query unless it is loaded, in flight
    // or past the end (Paging::asks).
    void loadPage(int page);
    // The items query for the page that starts at `skip`.
    QString query(int skip) const { return m_query.encode(skip); }
    const LibraryQuery &queryState() const { return m_query; }
    // Runs `change` on the query and starts it afresh.
    void reload(const std::function<void(LibraryQuery &)> &change);

    // Titles, collections and recommendations.
    bool showCollections() const { return m_showCollections; }
    bool showRecommended() const { return m_showRecommended; }
    Q_INVOKABLE void openTitles(bool collections = false);
    Q_INVOKABLE void openRecommended();
    const QList<MediaCard> &collections() const { return m_collections; }
    QVariantList qmlCollections() const;
    int collectionCount() const { return int(m_collections.size()); }
    const std::optional<QList<HomeSection>> &sections() const { return m_sections; }
    QVariant qmlSections() const;
    // The title of a recommendation row in the active language.
    Q_INVOKABLE QString sectionTitle(int row) const;

    QStringList genres() const { return m_genres; }
    const FacetCounts &facetCounts() const { return m_facetCounts; }
    const QList<Artist> &artists() const { return m_artists; }
    KeyedRows *artistRows() { return &m_artistRows; }
    const QList<Letter> &letters() const { return m_letters; }
    QVariantList qmlLetters() const;

    // The count line ("12 titles", "1 folder") in the active language;
    // empty while the count is not known.
    Q_INVOKABLE QString countText() const;
    // The empty text for a query without titles.
    Q_INVOKABLE QString emptyText() const;

    // Plays a shuffle of the library, or of one artist's clips.
    Q_INVOKABLE void playMix(const QString &artist = QString());
    Q_INVOKABLE void open(int index);
    Q_INVOKABLE void openCollectionAt(int index);
    Q_INVOKABLE void openCard(const QVariant &card);

    // Sort and filters.
    QString sort() const { return m_query.sort; }
    bool reversed() const { return m_query.reversed; }
    bool anyFilter() const { return m_query.anyFilter(); }
    QList<FilterPick> picks() const;
    // The row of controls in order, as maps: type ("pick", "direction" or
    // "clear"), key, icon, text, active and for the direction its arrow
    // (arrowUp), its state (selected) and tooltip.
    Q_INVOKABLE QVariantList filterButtons() const;
    // Opens the dialog of a pick and applies the choice.
    Q_INVOKABLE void choose(const QString &key);
    // Applies a pick's option: nothing when it is the current value.
    Q_INVOKABLE void pickOption(const QString &key, int option);
    Q_INVOKABLE void toggleDirection();
    Q_INVOKABLE void sortOn(const QString &column);
    Q_INVOKABLE void clear();

    // View.
    LibraryMode mode() const { return m_mode; }
    QString modeName() const { return LibraryLayout::modeName(m_mode); }
    int size() const { return m_size; }
    QStringList modeNames() const;
    double tileWidth() const { return LibraryLayout::tileWidth(m_size); }
    double bannerWidth() const { return LibraryLayout::bannerWidth(m_size); }
    double width() const { return m_width; }
    void setWidth(double width);
    QStringList columnNames() const;
    QVariantMap layout() const { return layoutOf(modeName()); }
    // The rows of a mode ("grid" for the collections) at the current width.
    Q_INVOKABLE QVariantMap layoutOf(const QString &mode) const;
    // Sets mode and size and stores them; the cards stay.
    Q_INVOKABLE void setView(const QString &mode, int size);

    // Letters.
    void loadLetters();
    // The scroll offset of the row that holds `index` in the current mode.
    Q_INVOKABLE double jumpOffset(int index) const;
    Q_INVOKABLE void jump(int index);
    int jumpIndex() const { return m_jumpIndex.value_or(-1); }
    FocusNode *jumpFocus() const { return m_jumpFocus; }

Q_SIGNALS:
    void libraryChanged();
    void titlesChanged();
    void shownChanged();
    void collectionsChanged();
    void sectionsChanged();
    void filtersChanged();
    void lettersChanged();
    void queryChanged();
    void viewChanged();
    void widthChanged();
    void jumpChanged();
    void layoutChanged();
    void controlsChanged();
    // The titles area jumps, without animation, to `offset` (held to its
    // largest offset by the view).
    void scrollRequested(double offset);

private:
    QString base() const;
    void queueLoad(int page);
    void runQueued();
    void applyPage(int page, std::optional<qint64> total, QList<MediaCard> cards);
    QVariantList artistMaps() const;
    void letGoFarPages(int arrived);
    void focusJumpLater();
    void jumpFocusChanged();
    QCoro::Task<void> fetchPage(Guard guard, std::shared_ptr<Api> api, QString path, int page);
    QCoro::Task<void> fetchLetters(Guard guard, std::shared_ptr<Api> api, QString path);
    QCoro::Task<void> loadCollectionsOnce();
    QCoro::Task<void> loadFilters();
    QCoro::Task<void> loadRecommended();
    QCoro::Task<void> chooseFrom(QString key);

    Library m_library;
    bool m_started = false;
    LibraryTitles *m_titles;
    QMap<int, MediaCard> m_cards;
    // The last card a cell asked for: the pages around it stay.
    int m_nearIndex = 0;
    QSet<int> m_loading;
    Paging m_paging{maxTitles};
    QList<int> m_queued;
    bool m_runScheduled = false;

    bool m_showCollections = false;
    bool m_showRecommended = false;
    QList<MediaCard> m_collections;
    std::optional<QList<HomeSection>> m_sections;
    bool m_recommendAsked = false;
    QStringList m_genres;
    FacetCounts m_facetCounts;
    QList<Artist> m_artists;
    KeyedRows m_artistRows{nullptr, QStringLiteral("artist")};
    QList<Letter> m_letters;

    LibraryQuery m_query;
    LibraryMode m_mode = LibraryMode::Grid;
    int m_size = 3;
    double m_width = 0;
    std::optional<int> m_jumpIndex;
    FocusNode *m_jumpFocus;
    // The last jump still wants the focus for its target: until the
    // target's card has it, or the focus left the target for elsewhere.
    bool m_jumpAwaited = false;
    int m_jumpSerial = 0;
};
