// The library's sort and filter row: what each choice sends to the server,
// which controls each kind shows, the pick dialog, and the letters of a
// title-sorted query.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/dialog_service.h"
#include "l10n/l_texts.h"
#include "library/library_filters.h"
#include "library/library_screen.h"
#include "scripted_dialogs.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// One step of a test: a choice in a pick by its option's text, the
// direction button, a details column, or "Clear filters".
struct Step
{
    QString what; // "pick", "direction", "column", "clear"
    // For a pick this is the key of its FilterPick, for a column the name handed to sortOn().
    // Direction and clear steps leave it empty.
    QString key;
    // Read for picks alone. It must match the English text in full, with the count where the
    // option shows one, as in "HDR (5)".
    QString option;
};

// The id must stay L1, since the routes of init() are written for that path. The kind decides
// which lists the page asks for and which controls it shows.
Library filterLibrary(const QString &kind)
{
    Library l;
    l.id = u"L1"_s;
    l.name = u"Films"_s;
    l.kind = kind;
    return l;
}

// Finds the option by its shown text and returns the position that pickOption() takes. The result
// is -1 when the page has no such pick or the pick no such text, which is also what a different
// locale would give.
int optionIndex(const LibraryScreenState &page, const QString &key, const QString &text)
{
    for (const FilterPick &pick : page.picks()) {
        if (pick.key != key)
            continue;
        for (qsizetype i = 0; i < pick.options.size(); ++i) {
            if (pick.options.at(i).text == text)
                return int(i);
        }
    }
    return -1;
}

} // namespace

// Lets a list of steps be a column of a data table, which stores its values by meta type. The
// macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Step>)

class TestLibraryFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void choices_data();
    void choices();
    void controlsByKind_data();
    void controlsByKind();
    void pickTexts();
    void theDialogListsTheOptionsAndTheCurrentChoiceSendsNothing();
    void letters_data();
    void letters();
    void lettersOfAnOlderQueryAreDropped();

private:
    std::unique_ptr<LibraryScreenState> startedPage(const QString &kind);
    QString lastItemsQuery() const;

    // Before the session: it watches the session's answers.
    fixtures::AnswerWatch m_answers;
    // Shared by all tests of the class, so init() sets the routes again and empties the request
    // log before each data row.
    std::unique_ptr<fixtures::SignedInSession> m_session;
};

void TestLibraryFilters::initTestCase()
{
    m_session = std::make_unique<fixtures::SignedInSession>(
        fixtures::SessionOptions{.start = fixtures::SessionStart::Attached, .instance = true});
}

void TestLibraryFilters::init()
{
    // The steps name options by their English text, and pickTexts() ends in Dutch.
    LTexts::instance().setLocale(u"en"_s);
    auto &server = m_session->server();
    // Answers the lists that have no route of their own here, such as the collections, with an
    // empty array. The paths named below get their own answers.
    server.route("GET", "/api/libraries/L1/**", Reply::json(QJsonArray()));
    // A library without titles has no second page to ask for, so a step in choices() costs exactly
    // one request for items.
    server.route("GET", "/api/libraries/L1/items", Reply::json(QJsonObject{{"total", 0}}));
    // "Drama" comes twice on purpose: the genre pick must offer it once. Its options are then no
    // choice at 0, Drama at 1 and Comedy at 2, positions that the dialog test relies on.
    server.route("GET", "/api/libraries/L1/genres", Reply::json(QJsonArray{"Drama", "Comedy", "Drama"}));
    // The zero counts matter. "sd" gets no option, so resolution offers two: no choice and 4k. The
    // codec has nothing but a zero, so its pick is missing altogether. The other counts show up in
    // option texts such as "Dolby Atmos (3)".
    server.route("GET", "/api/libraries/L1/facets",
                 Reply::json(QJsonObject{{"resolution", QJsonObject{{"4k", 2}, {"sd", 0}}},
                                         {"codec", QJsonObject{{"hevc", 0}}},
                                         {"hdr", QJsonObject{{"hdr", 5}, {"dv", 1}}},
                                         {"audio", QJsonObject{{"atmos", 3}}}}));
    server.route("GET", "/api/libraries/L1/letters",
                 Reply::json(QJsonArray{QJsonObject{{"letter", "A"}, {"index", 0}},
                                        QJsonObject{{"letter", "B"}, {"index", 7}}}));
    // Tests count requests and answers from here, so those of the test before must be gone.
    server.clearRequests();
    m_answers.clear();
}

// Gives back a page whose picks can be used: it waits for the facets of films and shows, and for
// the genres of other kinds, which have no facets to wait for. A kind whose genre list is empty or
// fails would run into the timeout.
std::unique_ptr<LibraryScreenState> TestLibraryFilters::startedPage(const QString &kind)
{
    auto page = std::make_unique<LibraryScreenState>();
    page->setLibrary(filterLibrary(kind));
    page->start();
    const bool facets = kind == u"Movies"_s || kind == u"Shows"_s;
    // QTRY_VERIFY leaves its function with a bare return on failure, which does not compile in a
    // function that returns a pointer. The lambda gives it a void function to leave; after a
    // failure the page is still returned and the test counts as failed.
    [&] { QTRY_VERIFY(facets ? !page->facetCounts().isEmpty() : !page->genres().isEmpty()); }();
    return page;
}

// Keeps the raw text of the last match, so comparing it also checks the order and the encoding of
// the parameters. Empty when no titles were asked.
QString TestLibraryFilters::lastItemsQuery() const
{
    QString query;
    for (const RecordedRequest &r : m_session->server().requests()) {
        if (r.path == u"/api/libraries/L1/items"_s)
            query = r.rawQuery;
    }
    return query;
}

void TestLibraryFilters::choices_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("clearShown");

    // A changed query starts at title 0 again. The sort, direction and watched filter stand before
    // this part, the other filters after it.
    const QString tail = u"&skip=0&take=60"_s;
    // A decade becomes a range with both ends included: 1990 gives 1990 to 1990 + 9 = 1999.
    QTest::newRow("the 1990s") << QList<Step>{{"pick", "decade", "1990s"}}
                               << u"sort=title&filter=all"_s + tail + u"&yearFrom=1990&yearTo=1999"_s << true;
    // Going back to no choice must remove both year parameters and the "Clear filters" button with
    // them.
    QTest::newRow("any decade") << QList<Step>{{"pick", "decade", "1990s"}, {"pick", "decade", "Any decade"}}
                                << u"sort=title&filter=all"_s + tail << false;
    // The rating is sent with one decimal, also when it is a whole number: 6 becomes 6.0.
    QTest::newRow("rating 6") << QList<Step>{{"pick", "rating", "6 or higher"}}
                              << u"sort=title&filter=all"_s + tail + u"&minRating=6.0"_s << true;
    QTest::newRow("rating 7.5") << QList<Step>{{"pick", "rating", "7.5 or higher"}}
                                << u"sort=title&filter=all"_s + tail + u"&minRating=7.5"_s << true;
    // A limit of 0 is a real choice and differs from no limit: it is sent, and it brings up the
    // clear button.
    QTest::newRow("all ages") << QList<Step>{{"pick", "age", "All ages"}}
                              << u"sort=title&filter=all"_s + tail + u"&maxAge=0"_s << true;
    QTest::newRow("vision then atmos")
        << QList<Step>{{"pick", "hdr", "Dolby Vision (1)"}, {"pick", "audio", "Dolby Atmos (3)"}}
        << u"sort=title&filter=all"_s + tail + u"&hdr=dv&audio=atmos"_s << true;
    // Facets are sent in the order they were chosen. "All" takes hdr out of that order, so
    // choosing it again puts it behind audio.
    QTest::newRow("hdr all and back goes last")
        << QList<Step>{{"pick", "hdr", "Dolby Vision (1)"}, {"pick", "audio", "Dolby Atmos (3)"},
                       {"pick", "hdr", "All"}, {"pick", "hdr", "HDR (5)"}}
        << u"sort=title&filter=all"_s + tail + u"&audio=atmos&hdr=hdr"_s << true;
    // Sort and direction are not filters: on their own they bring no clear button.
    QTest::newRow("added then reversed")
        << QList<Step>{{"pick", "sort", "Recently added"}, {"direction", "", ""}}
        << u"sort=added&dir=desc&filter=all"_s + tail << false;
    // A second press on the same column reverses it, while another column starts unreversed. The
    // steps give year, year reversed, then title without a dir.
    QTest::newRow("year column twice, then title")
        << QList<Step>{{"column", "year", ""}, {"column", "year", ""}, {"column", "title", ""}}
        << u"sort=title&filter=all"_s + tail << false;
    QTest::newRow("year column twice")
        << QList<Step>{{"column", "year", ""}, {"column", "year", ""}}
        << u"sort=year&dir=desc&filter=all"_s + tail << false;
    // Clearing drops the watched, genre and added choices but leaves sort=added and dir=desc as
    // they were.
    QTest::newRow("clear keeps sort and direction")
        << QList<Step>{{"pick", "sort", "Recently added"}, {"direction", "", ""}, {"pick", "watched", "Not watched"},
                       {"pick", "genre", "Drama"}, {"pick", "added", "Last 30 days"}, {"clear", "", ""}}
        << u"sort=added&dir=desc&filter=all"_s + tail << false;
    QTest::newRow("genre and watched")
        << QList<Step>{{"pick", "genre", "Comedy"}, {"pick", "watched", "In progress"}}
        << u"sort=title&filter=inprogress"_s + tail + u"&genre=Comedy"_s << true;
}

void TestLibraryFilters::choices()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QString, query);
    QFETCH(bool, clearShown);

    auto page = startedPage(u"Movies"_s);
    for (const Step &step : steps) {
        // Taken before the step, so that the wait below sees the request this step causes.
        const int before = m_session->server().count("GET", "/api/libraries/L1/items");
        if (step.what == u"pick"_s) {
            const int index = optionIndex(*page, step.key, step.option);
            // Stops here with the key and text in the message, before a -1 could reach
            // pickOption().
            QVERIFY2(index >= 0, qPrintable(step.key + u": "_s + step.option));
            page->pickOption(step.key, index);
        } else if (step.what == u"direction"_s) {
            page->toggleDirection();
        } else if (step.what == u"column"_s) {
            page->sortOn(step.key);
        } else {
            page->clear();
        }
        // Waiting for each step's own request keeps the steps apart. It also means that a step in
        // the table has to change the query: one that changes nothing sends nothing and would time
        // out.
        QTRY_COMPARE(m_session->server().count("GET", "/api/libraries/L1/items"), before + 1);
    }
    QCOMPARE(lastItemsQuery(), query);
    const QVariantList controls = page->filterButtons();
    // The clear button, when shown, closes the row, so looking at the last control is enough.
    QCOMPARE(controls.last().toMap().value(u"type"_s).toString() == u"clear"_s, clearShown);
    // The direction arrow follows the sort and the order.
    const QVariantMap direction = controls.at(1).toMap();
    QCOMPARE(direction.value(u"key"_s).toString(), u"sort-direction"_s);
    // The expected arrow is worked out from the page's present sort and order, so it holds for all
    // rows of the table.
    QCOMPARE(direction.value(u"arrowUp"_s).toBool(), LibraryLayout::sortsUp(page->sort(), page->reversed()));
    QCOMPARE(direction.value(u"selected"_s).toBool(), page->reversed());
}

void TestLibraryFilters::controlsByKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("genres");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<QStringList>("sortTexts");

    QTest::newRow("Photos") << "Photos" << true << QStringList{"sort", "sort-direction", "genre"}
                            << QStringList{"Name", "Recently added", "Date taken"};
    // The genre request fails in this row, and without genres their pick is left out.
    QTest::newRow("OtherVideos without genres") << "OtherVideos" << false << QStringList{"sort", "sort-direction"}
                                                << QStringList{"Name", "Recently added", "Date taken"};
    // The first sort is named after the kind: "Artist" here, "Title" for films, "Name" for photos.
    QTest::newRow("MusicVideos") << "MusicVideos" << true << QStringList{"sort", "sort-direction", "watched", "genre"}
                                 << QStringList{"Artist", "Recently added", "Year", "Longest", "Best picture",
                                                "Unwatched first"};
    // Facets only with a value counted: no codec pick.
    QTest::newRow("Movies") << "Movies" << true
                            << QStringList{"sort", "sort-direction", "watched", "genre", "decade", "rating", "age",
                                           "added", "resolution", "hdr", "audio"}
                            << QStringList{"Title", "Recently added", "Year", "Rating", "Longest", "Best picture",
                                           "Unwatched first"};
}

void TestLibraryFilters::controlsByKind()
{
    QFETCH(QString, kind);
    QFETCH(bool, genres);
    QFETCH(QStringList, controls);
    QFETCH(QStringList, sortTexts);

    // Replaces the answer of init() for this row; the next init() puts the list back.
    if (!genres)
        m_session->server().route("GET", "/api/libraries/L1/genres", Reply::json(QJsonObject{{"error", "x"}}, 500));
    // startedPage() is no use here: with the genres refused, its wait for them would fail.
    auto page = std::make_unique<LibraryScreenState>();
    page->setLibrary(filterLibrary(kind));
    page->start();
    // Reads the controls afresh at each try, because picks appear as their lists arrive.
    const auto keys = [&page] {
        QStringList result;
        for (const QVariant &control : page->filterButtons())
            result.append(control.toMap().value(u"key"_s).toString());
        return result;
    };
    // The lists come in their own answers: a slow run waits for them.
    QTRY_COMPARE(keys(), controls);
    QStringList texts;
    // Held in a local so that the options outlive the loop that walks them.
    const auto picks = page->picks();
    for (const auto &option : picks.constFirst().options)
        texts.append(option.text);
    QCOMPARE(texts, sortTexts);
}

void TestLibraryFilters::pickTexts()
{
    auto page = startedPage(u"Movies"_s);
    // Fetches the picks again at each call, so a changed choice or locale shows. A missing key
    // gives an empty pick, which fails the comparisons below instead of crashing.
    const auto pick = [&page](const QString &key) {
        for (const FilterPick &p : page->picks()) {
            if (p.key == key)
                return p;
        }
        return FilterPick();
    };
    // A genre that came twice is offered once; an idle highlighted pick
    // reads its label, the sort its value.
    QCOMPARE(pick(u"genre"_s).options.size(), 3);
    QCOMPARE(pick(u"genre"_s).text(), u"Genre"_s);
    QVERIFY(!pick(u"genre"_s).active());
    QCOMPARE(pick(u"sort"_s).text(), u"Title"_s);
    QCOMPARE(pick(u"resolution"_s).options.size(), 2);
    // Option 0 is the one for no choice, so index 4 is the fourth period.
    QCOMPARE(pick(u"added"_s).options.at(4).text, u"Last 365 days"_s);
    page->pickOption(u"decade"_s, optionIndex(*page, u"decade"_s, u"1980s"_s));
    QVERIFY(pick(u"decade"_s).active());
    QCOMPARE(pick(u"decade"_s).text(), u"1980s"_s);
    // No reload follows: the texts are made when the picks are read, both for the chosen value and
    // for options not chosen.
    LTexts::instance().setLocale(u"nl"_s);
    QCOMPARE(pick(u"decade"_s).text(), u"Jaren 1980"_s);
    QCOMPARE(pick(u"added"_s).options.at(1).text, u"Afgelopen 7 dagen"_s);
    QCOMPARE(pick(u"rating"_s).options.at(3).text, u"7.5 of hoger"_s);
}

void TestLibraryFilters::theDialogListsTheOptionsAndTheCurrentChoiceSendsNothing()
{
    fixtures::ScriptedDialogs dialogs;
    auto page = startedPage(u"Movies"_s);
    // Leaves the page's own first request out of the count.
    const int before = m_session->server().count("GET", "/api/libraries/L1/items");

    dialogs.answerNext(0); // "Title", the current sort
    page->choose(u"sort"_s);
    QTRY_COMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().kind, QString::fromLatin1(DialogService::sheetKind));

    // An invalid value stands for closing the dialog, as opposed to 0, which would choose the
    // first option.
    dialogs.answerNext(QVariant()); // closed without a choice
    page->choose(u"genre"_s);
    QTRY_COMPARE(dialogs.requests().size(), 2);

    // Only the choice that changes something asks for titles.
    dialogs.answerNext(2); // "Comedy"
    // Option 2 is Comedy because the second "Drama" was dropped.
    page->choose(u"genre"_s);
    QTRY_VERIFY(lastItemsQuery().contains(u"genre=Comedy"_s));
    // One more than before covers all three dialogs: a request from the first two would show here
    // as well.
    QCOMPARE(m_session->server().count("GET", "/api/libraries/L1/items"), before + 1);
    QCOMPARE(page->queryState().genre, std::optional<QString>(u"Comedy"_s));
}

void TestLibraryFilters::letters_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("query"); // empty: no letters asked

    QTest::newRow("title order") << "Movies" << QList<Step>{} << "sort=title&filter=all";
    QTest::newRow("with a genre") << "Movies" << QList<Step>{{"pick", "genre", "Drama"}}
                                  << "sort=title&filter=all&genre=Drama";
    // Letters mark places in a list sorted by title from A on, so another sort or the reversed
    // order has none.
    QTest::newRow("year sort") << "Movies" << QList<Step>{{"pick", "sort", "Year"}} << "";
    QTest::newRow("reversed title") << "Movies" << QList<Step>{{"direction", "", ""}} << "";
    // Photos get no letters even in order of name: the kind counts as well as the sort.
    QTest::newRow("photos") << "Photos" << QList<Step>{{"pick", "sort", "Name"}} << "";
    QTest::newRow("other videos") << "OtherVideos" << QList<Step>{} << "";
}

void TestLibraryFilters::letters()
{
    QFETCH(QString, kind);
    QFETCH(QList<Step>, steps);
    QFETCH(QString, query);

    auto page = startedPage(kind);
    // What the start asked is not counted when a change follows.
    if (!steps.isEmpty())
        m_session->server().clearRequests();
    for (const Step &step : steps) {
        if (step.what == u"pick"_s)
            page->pickOption(step.key, optionIndex(*page, step.key, step.option));
        else
            page->toggleDirection();
    }
    // The letters come with the titles of the new query, or none are asked.
    if (query.isEmpty())
        QVERIFY(fixtures::until([&] { return !page->busy(); }));
    else
        QVERIFY(fixtures::until([&] { return page->letters().size() == 2; }));
    // Stays empty when no letters were asked, which is what the rows with an empty query expect.
    QString sent;
    for (const RecordedRequest &r : m_session->server().requests()) {
        if (r.path == u"/api/libraries/L1/letters"_s)
            sent = r.rawQuery;
    }
    QCOMPARE(sent, query);
    QCOMPARE(page->letters().size(), query.isEmpty() ? 0 : 2);
}

void TestLibraryFilters::lettersOfAnOlderQueryAreDropped()
{
    // The answer depends on the query, so the first letter tells which request it belongs to: "D"
    // for Drama, "A" for the query without a genre.
    m_session->server().route("GET", "/api/libraries/L1/letters", [](const RecordedRequest &request) {
        const bool drama = request.rawQuery.contains(u"Drama"_s);
        Reply reply = Reply::json(QJsonArray{QJsonObject{{"letter", drama ? "D" : "A"}, {"index", 0}},
                                             QJsonObject{{"letter", "B"}, {"index", 3}}});
        if (!drama)
            reply.hold(); // the first query's letters come last
        return reply;
    });
    const QString letters = u"/api/libraries/L1/letters"_s;
    auto page = startedPage(u"Movies"_s);
    // The first request must have reached the server, and be held there, before the genre changes;
    // otherwise there is no older answer to drop.
    QTRY_COMPARE(m_session->server().count("GET", letters), 1);
    page->pickOption(u"genre"_s, optionIndex(*page, u"genre"_s, u"Drama"_s));
    // This first answer can be none but Drama's, as the other is still held.
    QVERIFY(m_answers.waitFor(letters));
    m_session->server().releaseHeld();
    // Without waiting for the second answer, the checks below could pass before the page had read
    // the outdated letters.
    QVERIFY(m_answers.waitFor(letters, 2));
    QCOMPARE(page->letters().size(), 2);
    // Both answers have two letters, so the size alone would not tell them apart.
    QCOMPARE(page->letters().constFirst().letter, u"D"_s);

    // An answer of another shape leaves the bar away.
    m_session->server().route("GET", "/api/libraries/L1/letters",
                              Reply::json(QJsonArray{QJsonObject{{"letter", "A"}, {"index", "0"}}}));
    // Dropping the genre is a new query and asks for letters again. This time the index is the
    // text "0" instead of a number, and the two letters shown before must go too.
    page->clear();
    QVERIFY(m_answers.waitFor(letters, 3));
    QVERIFY(page->letters().isEmpty());
}

ORVELO_TEST_MAIN(TestLibraryFilters)
#include "test_library_filters.moc"
