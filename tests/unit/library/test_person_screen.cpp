// The person page: one request by id or name, the facts and long dates in
// both languages, the filter over both lists, the backdrop, the failures,
// and the page as it lays them out.
#include "test_program.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "kit/error_text.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/person/person_screen.h"
#include "page_test_bed.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using fixtures::settle;

// Feeds a PersonScreenState with JSON from the test bed's server and checks what it makes of it. A
// test registers a reply for the route, sets a cast member, calls load() and waits until the state
// is loaded or holds an error before it reads anything. One bed serves the whole run, so init()
// and cleanup() put language, recorded requests and pushed pages back between rows. The last test
// goes through the Navigator instead and reads the laid-out page by object name.
QJsonObject card(const QString &id, const QString &type, const QString &title)
{
    return QJsonObject{{u"id"_s, id}, {u"type"_s, type}, {u"title"_s, title}};
}

// Four titles on the server (a film with a backdrop, an episode, a music
// video, a show) and two elsewhere (a film and a show).
QJsonObject fullPerson()
{
    // Built apart from the other cards because card() has no backdrop; with one backdrop in the
    // whole answer, backdropIsTheFirstTitleOnTheServer() knows where its address came from.
    QJsonObject film = card(u"m1"_s, u"Movie"_s, u"Harbour Lights"_s);
    film.insert(u"backdrop"_s, u"/backdrop/m1.png"_s);
    // Some entries leave keys out on purpose: three titles on the server have no character and
    // "Far Show" has no year. The person still has to load.
    return QJsonObject{
        {u"name"_s, u"Ada Vale"_s},
        {u"birthday"_s, u"1970-01-05"_s},
        {u"deathday"_s, u"2020-03-02"_s},
        {u"placeOfBirth"_s, u"Utrecht"_s},
        {u"biography"_s, u"One short line."_s},
        {u"inLibrary"_s,
         QJsonArray{QJsonObject{{u"card"_s, film}, {u"character"_s, u"Ann"_s}},
                    QJsonObject{{u"card"_s, card(u"e1"_s, u"Episode"_s, u"Pilot"_s)}},
                    QJsonObject{{u"card"_s, card(u"v1"_s, u"MusicVideo"_s, u"Song"_s)}},
                    QJsonObject{{u"card"_s, card(u"s1"_s, u"Show"_s, u"Night Desk"_s)}}}},
        {u"elsewhere"_s,
         QJsonArray{QJsonObject{{u"title"_s, u"Far Film"_s}, {u"year"_s, 1999}, {u"mediaType"_s, u"movie"_s}},
                    QJsonObject{{u"title"_s, u"Far Show"_s}, {u"mediaType"_s, u"tv"_s}, {u"character"_s, u"Host"_s}}}},
    };
}

// Without an id the state has to ask by name, which is why `id` is optional here.
CastMember member(std::optional<qint64> id, const QString &name)
{
    CastMember m;
    m.id = id;
    m.name = name;
    return m;
}

// Reads the filtered list in its shown order, so one comparison with a list of ids checks both
// which titles are there and how they are sorted.
QStringList creditIds(const PersonScreenState &state)
{
    QStringList ids;
    for (const PersonCredit &credit : state.shownCredits())
        ids.append(credit.card.id);
    return ids;
}

// The titles elsewhere carry no id in the fixture, so the comparison goes by title.
QStringList elsewhereTitles(const PersonScreenState &state)
{
    QStringList titles;
    for (const ElsewhereCredit &credit : state.shownElsewhere())
        titles.append(credit.title);
    return titles;
}

// Finds a descendant at any depth by its objectName, and gives null if there is none. The strings
// passed in here and the object names in the page must change together.
template<typename T = QQuickItem>
T *child(QObject *page, const char *name)
{
    return page->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the test of the same name, and init() and cleanup() run around each row of it.
class TestPersonScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void asksOnceByIdOrName_data();
    void asksOnceByIdOrName();
    void longDate_data();
    void longDate();
    void facts_data();
    void facts();
    void filterNarrowsBothLists_data();
    void filterNarrowsBothLists();
    void backdropIsTheFirstTitleOnTheServer();
    void failures_data();
    void failures();
    void pageLaysOutThePerson();

private:
    // A state of its own, unscoped: it talks to the session's server.
    std::unique_ptr<PersonScreenState> loadedState(const QJsonObject &person);

    std::unique_ptr<fixtures::PageTestBed> m_bed;
};

// Runs once before the first test, so what the bed's server has recorded would carry over from row
// to row if init() did not clear it.
void TestPersonScreen::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
}

void TestPersonScreen::init()
{
    // The language is shared by the whole process, and facts() and failures() leave it on Dutch.
    // The English texts expected elsewhere depend on this reset.
    LTexts::instance().setLocale(u"en"_s);
    // asksOnceByIdOrName() and pageLaysOutThePerson() expect exactly one request, which holds only
    // if earlier rows are no longer counted.
    m_bed->server().clearRequests();
}

// Runs after a failed check too, when the test has returned early. pageLaysOutThePerson() also
// ends with its second person page still pushed.
void TestPersonScreen::cleanup()
{
    fixtures::PageTestBed::popAll();
}

// Gives back a state that has finished loading `person`. An error ends the wait as well, so the
// state may hold an error instead of a person; the caller's comparisons have to tell.
std::unique_ptr<PersonScreenState> TestPersonScreen::loadedState(const QJsonObject &person)
{
    // The route has to stand before load() asks for it, and its 7 is the id given to member()
    // below.
    m_bed->server().route("GET", "/api/people/7", fixtures::Reply::json(person));
    auto state = std::make_unique<PersonScreenState>();
    state->setMember(member(7, u"Ada Vale"_s));
    state->load();
    // QVERIFY returns without a value and cannot be used in a function that returns a state, so
    // running out the 20 seconds ends the process through qFatal.
    if (!QTest::qWaitFor([&] { return state->loaded() || !state->error().isEmpty(); }, 20000))
        qFatal("the person did not load");
    return state;
}

void TestPersonScreen::asksOnceByIdOrName_data()
{
    QTest::addColumn<CastMember>("member");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");

    QTest::addColumn<bool>("linked");

    // The member has a name as well, but the id decides: the query stays empty.
    QTest::newRow("by id") << member(42, u"Zoë Doe"_s) << "/api/people/42" << "" << false;
    // The query is compared in its encoded form: "ë" is the two UTF-8 bytes C3 AB, and the space
    // becomes a plus sign.
    QTest::newRow("by name") << member(std::nullopt, u"Zoë Doe"_s) << "/api/people" << "name=Zo%C3%AB+Doe"
                             << false;
    // A linked server is reached through the session's own server: the usual path follows the
    // prefix /api/federation/ls1.
    QTest::newRow("on a linked server") << member(42, u"Zoë Doe"_s) << "/api/federation/ls1/api/people/42" << ""
                                        << true;
}

void TestPersonScreen::asksOnceByIdOrName()
{
    QFETCH(CastMember, member);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(bool, linked);

    m_bed->server().route("GET", path, fixtures::Reply::json(fullPerson()));
    // The page's scope: the state asks through its Api.
    QObject page;
    // Without a scope on `page` the state asks the session's server directly. The scope has to be
    // set before the state is made and loads.
    if (linked) {
        LinkedServer server;
        server.id = u"ls1"_s;
        ApiScope::set(&page, new PageScope(Api::linked(m_bed->session().api(), server.id), server, &page));
    }
    // Declared after `page`, so it is destroyed first, while the scope it asks through still
    // exists.
    PersonScreenState state(&page);
    state.setMember(member);
    state.load();
    QTRY_VERIFY(state.loaded());
    QVERIFY(!state.busy());
    // A second load() on a loaded state must ask nothing. settle() gives a request sent by mistake
    // the time to reach the server before the count below.
    state.load();
    settle();

    const QList<fixtures::RecordedRequest> requests = m_bed->server().requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().path, path);
    QCOMPARE(requests.first().rawQuery, query);
    QCOMPARE(state.person()->name, u"Ada Vale"_s);
}

void TestPersonScreen::longDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");

    QTest::newRow("en date") << "1970-01-05" << "en" << "January 5, 1970";
    QTest::newRow("nl date") << "1970-01-05" << "nl" << "5 januari 1970";
    // A language without a date form of its own gets the English one.
    QTest::newRow("other language") << "1970-01-05" << "de" << "January 5, 1970";
    // Text that is not a date comes back unchanged, in either language.
    QTest::newRow("en not a date") << "circa 1900" << "en" << "circa 1900";
    QTest::newRow("nl not a date") << "circa 1900" << "nl" << "circa 1900";
    // This has the shape of a date, but February has no 30th day, so it counts as plain text.
    QTest::newRow("no such day") << "1970-02-30" << "en" << "1970-02-30";
    // In UTC this moment is 04:30 on January 6. The day as written is kept, with no conversion to
    // another zone.
    QTest::newRow("zone west stays the day") << "1970-01-05T23:30:00-05:00" << "en" << "January 5, 1970";
    // The opposite case: in UTC this is 15:30 on January 4, and the 5th still has to show.
    QTest::newRow("zone east stays the day") << "1970-01-05T00:30:00+09:00" << "nl" << "5 januari 1970";
    QTest::newRow("utc with fraction") << "2001-12-31T23:59:59.5Z" << "nl" << "31 december 2001";
    // A valid date at the start is not enough; the text has to be a date as a whole.
    QTest::newRow("date and trailing words") << "1970-01-05 or so" << "en" << "1970-01-05 or so";
}

void TestPersonScreen::longDate()
{
    QFETCH(QString, text);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    // The texts are passed in for the row's language, so this test neither reads nor changes the
    // shared locale.
    QCOMPARE(PersonScreenState::longDate(text, L::lookupL(language)), expected);
}

void TestPersonScreen::facts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QJsonObject>("person");
    QTest::addColumn<QString>("expected");

    const QJsonObject full = fullPerson();
    QTest::newRow("en all") << "en" << full << "Born January 5, 1970  ·  Died March 2, 2020  ·  Utrecht";
    QTest::newRow("nl all") << "nl" << full << "Geboren 5 januari 1970  ·  Overleden 2 maart 2020  ·  Utrecht";
    // With two of the three facts gone, no separator may remain. The birthday that is not a date
    // still gets its "Born".
    QJsonObject vague = full;
    vague.remove(u"deathday"_s);
    vague.remove(u"placeOfBirth"_s);
    vague.insert(u"birthday"_s, u"circa 1900"_s);
    QTest::newRow("birthday not a date") << "en" << vague << "Born circa 1900";
    // A missing key and an explicit null mean the same: no fact. With none left the line is empty.
    QJsonObject none = full;
    none.remove(u"birthday"_s);
    none.insert(u"deathday"_s, QJsonValue::Null);
    none.remove(u"placeOfBirth"_s);
    QTest::newRow("none") << "en" << none << "";
}

void TestPersonScreen::facts()
{
    QFETCH(QString, language);
    QFETCH(QJsonObject, person);
    QFETCH(QString, expected);

    // The labels and the dates both follow the shared locale, so it is set before the facts are
    // read; init() puts English back for the next row.
    LTexts::instance().setLocale(language);
    const auto state = loadedState(person);
    QCOMPARE(state->facts(), expected);
}

void TestPersonScreen::filterNarrowsBothLists_data()
{
    QTest::addColumn<PersonScreenState::Filter>("filter");
    QTest::addColumn<QStringList>("credits");
    QTest::addColumn<QStringList>("elsewhere");

    // The episode and the music video appear in this row alone: they are neither movies nor series
    // to the filter.
    QTest::newRow("all") << PersonScreenState::Filter::All << QStringList{u"m1"_s, u"e1"_s, u"v1"_s, u"s1"_s}
                         << QStringList{u"Far Film"_s, u"Far Show"_s};
    QTest::newRow("movies") << PersonScreenState::Filter::Movies << QStringList{u"m1"_s}
                            << QStringList{u"Far Film"_s};
    // Series takes the show "s1" but not the episode "e1". Elsewhere, the media type "tv" decides.
    QTest::newRow("series") << PersonScreenState::Filter::Series << QStringList{u"s1"_s}
                            << QStringList{u"Far Show"_s};
}

void TestPersonScreen::filterNarrowsBothLists()
{
    QFETCH(PersonScreenState::Filter, filter);
    QFETCH(QStringList, credits);
    QFETCH(QStringList, elsewhere);

    const auto state = loadedState(fullPerson());
    // Attached after the load, so the signals counted come from setFilter() and not from the
    // answer arriving.
    QSignalSpy changed(state.get(), &PersonScreenState::creditsChanged);
    state->setFilter(filter);
    // A new state already stands on All, so choosing All changes nothing and must not signal; the
    // other two filters must.
    QCOMPARE(changed.isEmpty(), filter == PersonScreenState::Filter::All);
    QCOMPARE(creditIds(*state), credits);
    QCOMPARE(elsewhereTitles(*state), elsewhere);
    // credits() follows the filter as well: under Movies it holds one entry, not the four of the
    // answer.
    QCOMPARE(state->credits().size(), credits.size());
}

void TestPersonScreen::backdropIsTheFirstTitleOnTheServer()
{
    const auto state = loadedState(fullPerson());
    QCOMPARE(state->backdrop().toString(), u"/backdrop/m1.png"_s);
    // Hiding that title keeps its backdrop.
    state->setFilter(PersonScreenState::Filter::Series);
    QCOMPARE(state->backdrop().toString(), u"/backdrop/m1.png"_s);

    // An answer without the list is still a valid person, with no credits and no backdrop.
    QJsonObject elsewhereOnly = fullPerson();
    elsewhereOnly.remove(u"inLibrary"_s);
    const auto bare = loadedState(elsewhereOnly);
    QVERIFY(!bare->backdrop().isValid());
    QVERIFY(bare->shownCredits().isEmpty());
}

void TestPersonScreen::failures_data()
{
    QTest::addColumn<fixtures::Reply>("reply");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message"); // empty: errorText's for the code

    // The body is plain text without an error code, so the code is made from the status: 404
    // becomes "http_404".
    QTest::newRow("404") << fixtures::Reply::text("gone", 404) << "http_404" << "This person could not be found.";
    // A code in the JSON body goes before the status: this is a 400, yet it reads "not_found" and
    // gets the same message as a 404.
    QTest::newRow("not_found")
        << fixtures::Reply::json(QJsonObject{{u"error"_s, u"not_found"_s}}, 400) << "not_found"
        << "This person could not be found.";
    QTest::newRow("server error") << fixtures::Reply::text("boom", 500) << "http_500" << "";
    QTest::newRow("other code")
        << fixtures::Reply::json(QJsonObject{{u"error"_s, u"forbidden"_s}}, 403) << "forbidden" << "";
    QJsonObject broken = fullPerson();
    // A number stands where an entry object belongs. One such entry fails the whole answer; it is
    // not skipped.
    broken.insert(u"inLibrary"_s, QJsonArray{7});
    QTest::newRow("malformed") << fixtures::Reply::json(broken) << "invalid_response" << "";
}

void TestPersonScreen::failures()
{
    QFETCH(fixtures::Reply, reply);
    QFETCH(QString, code);
    QFETCH(QString, message);

    m_bed->server().route("GET", "/api/people/7", reply);
    PersonScreenState state;
    state.setMember(member(7, u"Ada Vale"_s));
    state.load();
    QTRY_COMPARE(state.error(), code);
    QVERIFY(!state.loaded());
    QVERIFY(!state.busy());
    // Rows without a message of their own expect the general text for the code, asked for in the
    // current language.
    QCOMPARE(state.errorMessage(), message.isEmpty() ? errorText(L::of(), code) : message);
    // The message is worked out when it is read. The failure came in under English, and after the
    // switch the same error reads in Dutch without another load.
    LTexts::instance().setLocale(u"nl"_s);
    if (!message.isEmpty())
        QCOMPARE(state.errorMessage(), u"Deze persoon is niet gevonden."_s);
}

void TestPersonScreen::pageLaysOutThePerson()
{
    // A copy for the second half of the test, where its titles on the server are replaced by a
    // single episode.
    QJsonObject onlyEpisode = fullPerson();
    m_bed->server().route("GET", "/api/people/7", fixtures::Reply::json(fullPerson()));
    // Used for both pushes. The cast member is a C++ value and has to be wrapped in a QVariant to
    // reach the page's property.
    QVariantMap properties{{u"member"_s, QVariant::fromValue(member(7, u"Ada Vale"_s))}};
    fixtures::track(Navigator::instance()->push(Navigator::Page::named(u"person"_s, properties), nullptr));
    QQuickItem *page = Navigator::instance()->top();
    QVERIFY(page);
    auto *state = page->findChild<PersonScreenState *>();
    QVERIFY(state);
    QTRY_VERIFY(state->loaded());
    // The page starts the load by itself, and does so once.
    QCOMPARE(m_bed->server().count("GET", "/api/people/7"), 1);

    QCOMPARE(child(page, "personName")->property("text").toString(), u"ADA VALE"_s);
    QCOMPARE(child(page, "personOnServer")->property("text").toString(), u"ON THIS SERVER (4)"_s);
    QVERIFY(!child(page, "personNothingOnServer")->isVisible());

    // A biography of one line still offers to read more; the button turns
    // it over.
    QQuickItem *toggle = child(page, "personBioToggle");
    QVERIFY(toggle->isVisible());
    QCOMPARE(toggle->property("text").toString(), u"Read more"_s);
    // Invokes the QML signal by name, which needs no pointer event and no window.
    QMetaObject::invokeMethod(toggle, "clicked");
    QCOMPARE(toggle->property("text").toString(), u"Show less"_s);

    // The segmented control sets the filter; the heading follows it.
    QQuickItem *filter = child(page, "personFilter");
    // Index 1 is the second segment, Movies. Q_ARG has to name the type of the signal's parameter,
    // or the call does not match.
    QMetaObject::invokeMethod(filter, "chosen", Q_ARG(int, 1));
    QCOMPARE(state->filter(), PersonScreenState::Filter::Movies);
    QCOMPARE(child(page, "personOnServer")->property("text").toString(), u"ON THIS SERVER (1)"_s);

    // The titles elsewhere take no focus.
    QQuickItem *elsewhere = child(page, "personElsewhere");
    QVERIFY(elsewhere->isVisible());
    const QList<QQuickItem *> inside = elsewhere->findChildren<QQuickItem *>();
    // With an empty list the loop below would pass without checking anything.
    QVERIFY(!inside.isEmpty());
    for (QQuickItem *item : inside)
        QVERIFY2(!item->activeFocusOnTab(), qPrintable(item->objectName()));

    // A tile opens its title's item page, with the card as its hero.
    const QList<QQuickItem *> tiles = fixtures::mediaTiles(child(page, "personCredits"));
    // The filter still stands on Movies, so the film "m1" is the one tile left of four.
    QCOMPARE(tiles.size(), 1);
    QMetaObject::invokeMethod(tiles.first(), "tap");
    QQuickItem *item = Navigator::instance()->top();
    QVERIFY(item != page);
    QCOMPARE(item->property("pageName").toString(), u"item"_s);
    QCOMPARE(item->property("itemId").toString(), u"m1"_s);
    QCOMPARE(item->property("hero").value<MediaCard>().title, u"Harbour Lights"_s);
    // The first pop takes away the item page, the second the person page, so the next push starts
    // from a clear navigator.
    Navigator::instance()->pop();
    Navigator::instance()->pop();
    settle();

    // Nothing of this person on the server: the heading with 0, and the line.
    onlyEpisode.insert(u"inLibrary"_s, QJsonArray{QJsonObject{{u"card"_s, card(u"e1"_s, u"Episode"_s, u"Pilot"_s)}}});
    m_bed->server().route("GET", "/api/people/7", fixtures::Reply::json(onlyEpisode));
    fixtures::track(Navigator::instance()->push(Navigator::Page::named(u"person"_s, properties), nullptr));
    page = Navigator::instance()->top();
    // The second push made a new page with its own state; the old pointer belongs to the page that
    // was popped.
    state = page->findChild<PersonScreenState *>();
    QTRY_VERIFY(state->loaded());
    // Under All the episode would count as 1. Movies leaves it out, which brings the heading to 0
    // although the answer has a title.
    state->setFilter(PersonScreenState::Filter::Movies);
    QCOMPARE(child(page, "personOnServer")->property("text").toString(), u"ON THIS SERVER (0)"_s);
    QVERIFY(child(page, "personNothingOnServer")->isVisible());
    QVERIFY(!child(page, "personCredits")->isVisible());
}

ORVELO_TEST_MAIN(TestPersonScreen)
#include "test_person_screen.moc"
