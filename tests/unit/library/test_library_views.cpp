// The library's view modes: their geometry and jump offsets, the view
// stored per library, the details columns, and the texts and watched mark
// the tiles show, in both languages.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/watched.h"
#include "core/session/prefs.h"
#include "l10n/l_texts.h"
#include "library/library_formats.h"
#include "library/library_layout.h"
#include "library/library_screen.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QTimeZone>
#include <QJsonObject>
#include <QtTest>

// A data column stores its values by meta type, so both optional types are registered here for
// addColumn, the row streaming and QFETCH. A row has to stream exactly the type of its column,
// which is why the tables write std::optional<int>(45) and not a bare 45.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<QDateTime>)

using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// The least a card needs here: an id, a type and a title. Each test then sets just the fields it
// is about, so whatever shows in a text or mark comes from those.
MediaCard card(const QString &id)
{
    return MediaCard::make(id, u"Movie"_s, u"Title"_s);
}

} // namespace

// Qt Test runs these slots in the order they are declared, and a slot whose name ends in _data
// fills the table for the slot it is named after. One session serves the whole class, so routes
// and stored preferences last from one test to the next; a test that depends on the stored view
// has to write or remove it first.
class TestLibraryViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void geometry_data();
    void geometry();
    void storedViews_data();
    void storedViews();
    void settingTheViewStoresItAndKeepsTheCards();
    void detailsColumns_data();
    void detailsColumns();
    void runtime_data();
    void runtime();
    void facts_data();
    void facts();
    void date_data();
    void date();
    void sortsUp_data();
    void sortsUp();
    void badges_data();
    void badges();
    void watchedMark_data();
    void watchedMark();
    void aCardMarkedAfterLoadingShowsTheCheckAtOnce();

private:
    // Before the session: it watches its answers.
    fixtures::AnswerWatch m_answers;
    // Built in initTestCase, after the test object and with it m_answers exist. Members are
    // destroyed in reverse order, so the session also goes before the watcher does.
    std::unique_ptr<fixtures::SignedInSession> m_session;
};

void TestLibraryViews::initTestCase()
{
    m_session = std::make_unique<fixtures::SignedInSession>(
        fixtures::SessionOptions{.start = fixtures::SessionStart::Attached, .instance = true});
    // Everything a page asks about L1 besides its items gets an empty list. The items request has
    // its own answer with two cards, the number that settingTheViewStoresItAndKeepsTheCards waits
    // for.
    m_session->server().route("GET", "/api/libraries/L1/**", Reply::json(QJsonArray()));
    m_session->server().route("GET", "/api/libraries/L1/items",
                              Reply::json(QJsonObject{{"total", 2},
                                                      {"items", QJsonArray{QJsonObject{{"id", "a"}},
                                                                           QJsonObject{{"id", "b"}}}}}));
}

// Runs before every test function and every data row. English has to be set again for the texts,
// and marks in Watched go by item id: the card "p" marked in the last test shares its id with a
// row of watchedMark, which expects a percentage and not a check.
void TestLibraryViews::init()
{
    LTexts::instance().setLocale(u"en"_s);
    Watched::instance().clear();
}

void TestLibraryViews::geometry_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("columnWidth");
    QTest::addColumn<double>("stride");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("offset");

    // Grid: columns of at most 136 + 12 (step 3), rows 130 x 1.5 + 106.
    QTest::newRow("grid 1000 step 3") << "grid" << 1000.0 << 3 << 7 << (1000.0 - 72) / 7 << 301.0 << 100 << 4214.0;
    // Nine columns leave eight gaps, 96 in all. Item 25 is in row 2, so its offset is two strides
    // of 246.4, or 492.8.
    QTest::newRow("grid step 1") << "grid" << 1000.0 << 1 << 9 << (1000.0 - 96) / 9 << 93.6 * 1.5 + 106 << 25
                                 << 2 * (93.6 * 1.5 + 106);
    // Item 4 is the last of the five in the first row, so the jump stays at the top.
    QTest::newRow("grid step 5") << "grid" << 1000.0 << 5 << 5 << (1000.0 - 48) / 5 << 201.5 * 1.5 + 106 << 4
                                 << 0.0;
    // Banners have gaps of 16: 1300 less three of them is 1252, or 313 for each of four columns.
    // The 16:9 height is 176.0625 and the stride 192.0625; item 400 opens row 100, at 19206.25.
    QTest::newRow("banner 1300 step 3") << "banner" << 1300.0 << 3 << 4 << 313.0 << 313.0 * 9 / 16 + 16 << 400
                                        << 19206.25;
    // With a single column every item is its own row, so the offset is the index times the stride:
    // 250 x 112 = 28000 here and 250 x 62 = 15500 for the details.
    QTest::newRow("list") << "list" << 900.0 << 3 << 1 << 900.0 << 112.0 << 250 << 28000.0;
    QTest::newRow("details") << "details" << 900.0 << 3 << 1 << 900.0 << 62.0 << 250 << 15500.0;
    // Before the page has a width there must still be one column, or finding the row would divide
    // by zero. The row height follows the step and not the width, so item 2 is already at 2 x 301.
    QTest::newRow("no width yet") << "grid" << 0.0 << 3 << 1 << 0.0 << 301.0 << 2 << 602.0;
}

void TestLibraryViews::geometry()
{
    QFETCH(QString, mode);
    QFETCH(double, width);
    QFETCH(int, step);
    QFETCH(int, columns);
    QFETCH(double, columnWidth);
    QFETCH(double, stride);
    QFETCH(int, index);
    QFETCH(double, offset);

    // The result is dereferenced unchecked, so the table may only name modes that modeFromName
    // knows.
    const LibraryMode m = *LibraryLayout::modeFromName(mode);
    const LibraryLayout::Rows rows = LibraryLayout::rows(m, width, step);
    QCOMPARE(rows.columns, columns);
    QCOMPARE(rows.columnWidth, columnWidth);
    QCOMPARE(rows.stride, stride);
    QCOMPARE(LibraryLayout::offsetOf(m, width, step, index), offset);
    // The cell height is the stride without the gap: 192.0625 - 16.
    if (mode == u"banner"_s)
        QCOMPARE(rows.cellHeight, 176.0625);
}

void TestLibraryViews::storedViews_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("tileWidth");

    // The stored text is mode:size, and each half falls back by itself. Photo libraries have no
    // banners, so the mode becomes grid while size 4 stays.
    QTest::newRow("banner on a photo library") << "Photos" << "banner:4" << "grid" << 4 << 162.5;
    // A size above the range is brought down to the largest step, 5.
    QTest::newRow("list:9") << "Movies" << "list:9" << "list" << 5 << 201.5;
    // A size that is no number gives the middle step, 3, and leaves the mode alone.
    QTest::newRow("details:x") << "Movies" << "details:x" << "details" << 3 << 130.0;
    QTest::newRow("nothing stored") << "Movies" << "" << "grid" << 3 << 130.0;
    QTest::newRow("banner:1") << "Shows" << "banner:1" << "banner" << 1 << 93.6;
    // An unknown mode turns into grid but keeps its size, here 2.
    QTest::newRow("unknown mode") << "Movies" << "wall:2" << "grid" << 2 << 111.8;
}

void TestLibraryViews::storedViews()
{
    QFETCH(QString, kind);
    QFETCH(QString, stored);
    QFETCH(QString, mode);
    QFETCH(int, size);
    QFETCH(double, tileWidth);

    // An empty column stands for no stored value. The key has to be removed, since the preferences
    // still hold what the row before wrote.
    if (stored.isEmpty())
        m_session->prefs().remove(u"library.view.L1"_s);
    else
        m_session->prefs().setString(u"library.view.L1"_s, stored);
    LibraryScreenState page;
    Library l;
    l.id = u"L1"_s;
    l.kind = kind;
    // The library comes before start: its id is part of the preference key, and its kind decides
    // whether a stored banner view can be used.
    page.setLibrary(l);
    page.start();
    QCOMPARE(page.modeName(), mode);
    QCOMPARE(page.size(), size);
    QVERIFY(qFuzzyCompare(page.tileWidth(), tileWidth));
}

void TestLibraryViews::settingTheViewStoresItAndKeepsTheCards()
{
    m_session->prefs().remove(u"library.view.L1"_s);
    LibraryScreenState page;
    Library l;
    l.id = u"L1"_s;
    l.kind = u"Photos"_s;
    page.setLibrary(l);
    page.start();
    // The cards arrive some time after start, so the request count below is taken only once both
    // are there.
    QTRY_COMPARE(page.cards().size(), 2);
    const int requests = m_session->server().count("GET", "/api/libraries/L1/items");
    page.setView(u"list"_s, 2);
    QCOMPARE(m_session->prefs().string(u"library.view.L1"_s), std::optional<QString>(u"list:2"_s));
    QCOMPARE(page.modeName(), u"list"_s);
    QCOMPARE(page.cards().size(), 2);
    // A photo library offers no banners: nothing changes.
    page.setView(u"banner"_s, 2);
    QCOMPARE(page.modeName(), u"list"_s);
    QCOMPARE(page.modeNames(), (QStringList{"grid", "list", "details"}));
    // Waits until no answer is outstanding, so that a reload set off by either setView call would
    // be in the count compared next.
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(m_session->server().count("GET", "/api/libraries/L1/items"), requests);
}

void TestLibraryViews::detailsColumns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("width");
    QTest::addColumn<QStringList>("columns");

    // The wide layout begins at exactly 720; resolution, rating and added are left out below it.
    // The kind limits the set as well: photos have no runtime or watched column at any width, and
    // music videos no rating.
    QTest::newRow("photos 719") << "Photos" << 719.0 << QStringList{"title", "year"};
    QTest::newRow("photos 720") << "Photos" << 720.0 << QStringList{"title", "year", "added"};
    QTest::newRow("music videos 719") << "MusicVideos" << 719.0 << QStringList{"title", "year", "runtime", "watched"};
    QTest::newRow("music videos 720") << "MusicVideos" << 720.0
                                      << QStringList{"title", "year", "runtime", "resolution", "added", "watched"};
    QTest::newRow("movies 719") << "Movies" << 719.0 << QStringList{"title", "year", "runtime", "watched"};
    QTest::newRow("movies 720") << "Movies" << 720.0
                                << QStringList{"title", "year", "runtime", "resolution", "rating", "added", "watched"};
}

void TestLibraryViews::detailsColumns()
{
    QFETCH(QString, kind);
    QFETCH(double, width);
    QFETCH(QStringList, columns);
    LibraryScreenState page;
    Library l;
    l.id = u"L1"_s;
    l.kind = kind;
    // The page is never started: the columns follow from the library's kind and the width alone.
    page.setLibrary(l);
    page.setWidth(width);
    QCOMPARE(page.columnNames(), columns);
}

void TestLibraryViews::runtime_data()
{
    QTest::addColumn<std::optional<int>>("minutes");
    QTest::addColumn<QString>("text");
    QTest::newRow("45") << std::optional<int>(45) << "45m";
    // From 60 minutes on the text has hours, with the minutes padded to two digits: 125 is 2 x 60
    // + 5 and reads "2h 05m". Zero, negative and absent runtimes all read as a dash.
    QTest::newRow("60") << std::optional<int>(60) << "1h 00m";
    QTest::newRow("125") << std::optional<int>(125) << "2h 05m";
    QTest::newRow("0") << std::optional<int>(0) << "\u2013";
    QTest::newRow("negative") << std::optional<int>(-5) << "\u2013";
    QTest::newRow("none") << std::optional<int>() << "\u2013";
}

void TestLibraryViews::runtime()
{
    QFETCH(std::optional<int>, minutes);
    QFETCH(QString, text);
    QCOMPARE(LibraryFormats::runtime(minutes), text);
}

void TestLibraryViews::facts_data()
{
    QTest::addColumn<MediaCard>("card");
    QTest::addColumn<QString>("text");

    MediaCard genresOnly = card(u"a"_s);
    genresOnly.genres = {"Drama", "Crime", "War", "History", "Music"};
    QTest::newRow("five genres show three") << genresOnly << "Drama, Crime, War";

    MediaCard full = card(u"b"_s);
    full.year = 1995;
    full.runtimeMinutes = 170;
    full.contentRating = u"R"_s;
    full.genres = {"Crime"};
    QTest::newRow("everything") << full << "1995 \u00B7 2h 50m \u00B7 R \u00B7 Crime";

    // A fact that is absent takes its separator with it, so a bare card gives an empty text, not a
    // dash.
    MediaCard nothing = card(u"c"_s);
    QTest::newRow("nothing") << nothing << "";
}

void TestLibraryViews::facts()
{
    // The fetched variable hides the card() helper inside this function.
    QFETCH(MediaCard, card);
    QFETCH(QString, text);
    QCOMPARE(LibraryFormats::facts(card), text);
}

void TestLibraryViews::date_data()
{
    QTest::addColumn<std::optional<QDateTime>>("time");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");

    // Noon UTC stays on the same day in every zone the tests run in.
    const QDateTime march(QDate(2024, 3, 7), QTime(12, 0), Qt::UTC);
    const QDateTime october(QDate(2023, 10, 21), QTime(12, 0), Qt::UTC);
    QTest::newRow("en march") << std::optional(march) << "en" << "7 Mar 2024";
    QTest::newRow("nl march") << std::optional(march) << "nl" << "7 mrt 2024";
    QTest::newRow("nl october") << std::optional(october) << "nl" << "21 okt 2023";
    QTest::newRow("en none") << std::optional<QDateTime>() << "en" << "\u2013";
    QTest::newRow("nl none") << std::optional<QDateTime>() << "nl" << "\u2013";
}

void TestLibraryViews::date()
{
    QFETCH(std::optional<QDateTime>, time);
    QFETCH(QString, language);
    QFETCH(QString, text);
    // The language is an argument: the Dutch rows pass although init has set the texts to English.
    QCOMPARE(LibraryFormats::date(time, language), text);
}

void TestLibraryViews::sortsUp_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<bool>("normalUp");
    // Titles and the watched state normally sort upwards, the other keys downwards. The reverse
    // flag turns either one around.
    for (const char *key : {"title", "watched"})
        QTest::newRow(key) << QString::fromLatin1(key) << true;
    for (const char *key : {"added", "year", "rating", "runtime", "resolution"})
        QTest::newRow(key) << QString::fromLatin1(key) << false;
}

void TestLibraryViews::sortsUp()
{
    QFETCH(QString, sort);
    QFETCH(bool, normalUp);
    QCOMPARE(LibraryLayout::sortsUp(sort, false), normalUp);
    QCOMPARE(LibraryLayout::sortsUp(sort, true), !normalUp);
}

void TestLibraryViews::badges_data()
{
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QString>("badge");
    QTest::newRow("1080p") << "1080p" << "1080P";
    QTest::newRow("4k") << "4k" << "4K";
    QTest::newRow("sd") << "sd" << "SD";
}

void TestLibraryViews::badges()
{
    QFETCH(QString, resolution);
    QFETCH(QString, badge);
    QCOMPARE(LibraryFormats::resolutionBadge(resolution), badge);
    QCOMPARE(LibraryFormats::rangeBadge(u"dv"_s), u"DV"_s);
    // The range badge drops the number, unlike the resolution badge, which only puts its text in
    // capitals.
    QCOMPARE(LibraryFormats::rangeBadge(u"hdr10"_s), u"HDR"_s);
}

void TestLibraryViews::watchedMark_data()
{
    QTest::addColumn<MediaCard>("card");
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("text");

    // The marks have an order: check, then count, then progress. Each row sets a lower mark too
    // where there is one to beat.
    MediaCard watched = card(u"w"_s);
    watched.watched = true;
    watched.unwatched = 3;
    QTest::newRow("watched wins over a count") << watched << int(LibraryFormats::Mark::Check) << "";
    MediaCard count = card(u"c"_s);
    count.unwatched = 4;
    count.progress = 0.5;
    QTest::newRow("count wins over progress") << count << int(LibraryFormats::Mark::Count) << "4";
    // 0.125 is exact in binary, so this is 12.5 percent precisely and shows that halves round up.
    MediaCard eighth = card(u"p"_s);
    eighth.progress = 0.125;
    QTest::newRow("0.125 reads 13%") << eighth << int(LibraryFormats::Mark::Progress) << "13%";
    // A count of zero is no mark at all, not a "0".
    MediaCard zeroCount = card(u"z"_s);
    zeroCount.unwatched = 0;
    QTest::newRow("nothing") << zeroCount << int(LibraryFormats::Mark::None) << "";
}

void TestLibraryViews::watchedMark()
{
    QFETCH(MediaCard, card);
    QFETCH(int, mark);
    QFETCH(QString, text);
    // Compared as int, the type of the column, so the enum needs no meta type of its own.
    QCOMPARE(int(LibraryFormats::mark(card)), mark);
    QCOMPARE(LibraryFormats::markText(card), text);
}

void TestLibraryViews::aCardMarkedAfterLoadingShowsTheCheckAtOnce()
{
    m_session->server().route("POST", "/api/items/p/watched", Reply::json(QJsonObject{}));
    MediaCard c = card(u"p"_s);
    c.progress = 0.4;
    QCOMPARE(LibraryFormats::instance().markOf(QVariant::fromValue(c)), u"progress"_s);
    // Only Watched learns of the change; c still holds progress 0.4 and no watched flag. The check
    // can therefore only come from markOf looking up the card's id there. The POST route above
    // lets the call succeed.
    fixtures::wait(Watched::instance().set(m_session->api(), u"p"_s, true));
    QCOMPARE(LibraryFormats::instance().markOf(QVariant::fromValue(c)), u"check"_s);
}

ORVELO_TEST_MAIN(TestLibraryViews)
#include "test_library_views.moc"
