// The year review: choosing the year, the slides built from a year's
// statistics, the figures' texts, and moving between the slides.
#include "test_program.h"
#include "admin/yearreview/choose_wrapped_year.h"
#include "admin/yearreview/wrapped_screen.h"
#include "admin/yearreview/wrapped_slides.h"
#include "bar_host.h"
#include "kit/focus/focus_navigator.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "page_test_bed.h"
#include "task_wait.h"
#include "scripted_dialogs.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::Reply;
using fixtures::until;

namespace {

// The statistics a test's server answers with, by case name.
fixtures::Reply statsReply(const QString &name)
{
    // The names are the row tags of thePageLoadsTheYearOnce. A renamed row would match none of
    // these and fall through to the good answer at the end.
    if (name == u"refused"_s)
        return Reply::error(u"not_found"_s, 404);
    // Valid JSON with status 200, but the root is an array.
    if (name == u"not an object"_s)
        return Reply::json(QJsonArray{1});
    if (name == u"a value of the wrong type"_s)
        return Reply::json(QJsonObject{{"hours", "many"}});
    // A single figure is enough for a good answer; it gives the four slides that test expects.
    return Reply::json(QJsonObject{{"hours", 1}});
}

// The kickers in order tell which slides were built, so a test can compare one list instead of
// each slide.
QStringList kickers(const QList<WrappedSlide> &slides)
{
    QStringList list;
    for (const WrappedSlide &slide : slides)
        list.append(slide.kicker);
    return list;
}

// The busiest value stands at index 2, which is March and so agrees with "busiestMonth" 3 in
// watchingYear(). The other months are 1.
QJsonArray twelve(double busiest = 5)
{
    QJsonArray months;
    for (int i = 0; i < 12; ++i)
        months.append(i == 2 ? busiest : 1.0);
    return months;
}

// A year with only watching: two top lists, genres and the months.
QJsonObject watchingYear()
{
    // Some values are chosen for their texts: 120.5 hours must round to 121, and 40.5 episodes
    // must keep its fraction. "topArtists" is filled although there are no music minutes, to show
    // that artists alone do not bring their slide.
    return QJsonObject{
        {"hours", 120.5}, {"days", 1}, {"movies", 12}, {"episodes", 40.5}, {"shows", 3},
        {"topMovies", QJsonArray{QJsonObject{{"title", "Dune"}, {"hours", 2.6}, {"poster", "/p/1"}}}},
        {"topShows", QJsonArray{QJsonObject{{"title", "Shogun"}}}},
        {"topGenres", QJsonArray{QJsonObject{{"name", "Drama"}, {"hours", 20}}}},
        {"monthHours", twelve()}, {"busiestMonth", 3},
        {"topArtists", QJsonArray{QJsonObject{{"title", "Band"}, {"hours", 4}}}},
    };
}

// The slide functions take the language as an argument, so these tests do not set a locale.
const L &en()
{
    return L::lookupL(u"en"_s);
}

} // namespace

// Tests of texts and slides call the wrapped functions on JSON built in place. Those of the
// choice, the loading and the page go through the fake server of one shared bed, so each must set
// its route before it starts a request.
class TestWrapped : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void choosingTheYear_data();
    void choosingTheYear();
    void aFailureGoesToTheMessageBar();
    void anEmptyYearHasOneSlide();
    void slidesFollowTheFigures_data();
    void slidesFollowTheFigures();
    void theLinesOfTheTimeListeningAndPersonaSlides();
    void hoursAndFigures_data();
    void hoursAndFigures();
    void barsShowFiveScaledToAll();
    void monthNames_data();
    void monthNames();
    void movingNeverWraps();
    void thePageLoadsTheYearOnce_data();
    void thePageLoadsTheYearOnce();
    void theViewShowsTheSlidesAndDots();

private:
    // Valid only after initTestCase() has made the bed.
    fixtures::FakeServer &server() { return m_bed->server(); }
    std::unique_ptr<fixtures::PageTestBed> m_bed;
};

void TestWrapped::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
}

void TestWrapped::cleanup()
{
    // The opened pages sit on the navigator's singleton stack, so they must go before the next
    // test measures its depth and counts its requests.
    fixtures::PageTestBed::popAll();
    server().clearRequests();
}

void TestWrapped::choosingTheYear_data()
{
    QTest::addColumn<QJsonArray>("years");
    // An index into the years offered, not into the server's list; an invalid variant means
    // dismissed, or no dialog expected. In the hostile row only 2025 and 2024 are offered, so
    // index 1 is 2024, while in the server's list it would be 2025.
    QTest::addColumn<QVariant>("pick");
    QTest::addColumn<QStringList>("offered");
    // 0 means that no page opens.
    QTest::addColumn<int>("opened");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << QJsonArray{} << QVariant() << QStringList() << 0
                          << u"No year in review yet: watch something first."_s;
    // With a single year there is nothing to choose, so its page opens without a dialog.
    QTest::newRow("one") << QJsonArray{2024} << QVariant() << QStringList() << 2024 << QString();
    // 2023.7 is cut to 2023; rounding would offer and open 2024.
    QTest::newRow("two, the second picked") << QJsonArray{2025, 2023.7} << QVariant(1)
                                            << QStringList{u"2025"_s, u"2023"_s} << 2023 << QString();
    QTest::newRow("two, dismissed") << QJsonArray{2025, 2024} << QVariant() << QStringList{u"2025"_s, u"2024"_s}
                                    << 0 << QString();
    // Years no calendar has are left out: never a sign or twenty digits.
    QTest::newRow("hostile years left out")
        << QJsonArray{-9.3e18, 2025, 1e308, 0, 10000, 2024} << QVariant(1) << QStringList{u"2025"_s, u"2024"_s}
        << 2024 << QString();
    // When no year is left after filtering, the answer is treated like an empty list and the
    // message is the same.
    QTest::newRow("only hostile years") << QJsonArray{-1, 1e19} << QVariant() << QStringList() << 0
                                        << u"No year in review yet: watch something first."_s;
}

void TestWrapped::choosingTheYear()
{
    QFETCH(QJsonArray, years);
    QFETCH(QVariant, pick);
    QFETCH(QStringList, offered);
    QFETCH(int, opened);
    QFETCH(QString, message);
    fixtures::BarHost bar;
    fixtures::ScriptedDialogs dialogs;
    // Queued before the choice starts, as the dialog is answered while the choice runs.
    dialogs.answerNext(pick);
    // "featured" names a year that no row offers or opens, so using it would fail the test.
    server().route("GET", "/api/wrapped", Reply::json(QJsonObject{{"years", years}, {"featured", 1999}}));
    QObject context;
    // Depth is compared with this starting value, so the test does not depend on how many pages
    // are already open.
    const int depth = Navigator::instance()->depth();
    // The choice ends, or goes on in the year's page (until that closes).
    const auto choosing = fixtures::track(chooseWrappedYear(&context));
    // Two endings are needed: without a page the choice finishes by itself, but with one it stays
    // unfinished while the page is open, and waiting for done alone would time out.
    QVERIFY(until([&] { return choosing->done || Navigator::instance()->depth() > depth; }));
    QCOMPARE(server().count("GET", "/api/wrapped"), 1);
    // An unshown bar counts as an empty text, so rows without a message also prove that nothing
    // was said.
    QCOMPARE(MessageBar::instance().shown() ? MessageBar::instance().text() : QString(), message);
    if (offered.isEmpty()) {
        QCOMPARE(dialogs.requests().size(), 0);
    } else {
        QCOMPARE(dialogs.requests().size(), 1);
        QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), u"Year in review"_s);
        QCOMPARE(dialogs.last().args.value(u"options"_s).toStringList(), offered);
        // The years are listed in large text.
        QCOMPARE(dialogs.last().args.value(u"large"_s).toBool(), true);
    }
    QCOMPARE(Navigator::instance()->depth(), depth + (opened ? 1 : 0));
    // Checks the year the page received, as the depth alone would accept the wrong one.
    if (opened)
        QCOMPARE(Navigator::instance()->top()->property("year").toInt(), opened);
}

void TestWrapped::aFailureGoesToTheMessageBar()
{
    server().route("GET", "/api/wrapped", Reply::error(u"boom"_s, 500));
    QObject context;
    {
        // Without a bar when the choice begins nothing is said, even when
        // one stands by the time the answer comes.
        const auto choice = fixtures::track(chooseWrappedYear(&context));
        fixtures::BarHost bar;
        QVERIFY(until([&] { return choice->done; }));
        QCOMPARE(server().count("GET", "/api/wrapped"), 1);
        QVERIFY(!MessageBar::instance().shown());
    }
    // This time the bar stands before the choice begins, and the same failing route now brings a
    // message. The bar of the block above is already gone.
    fixtures::BarHost bar;
    fixtures::track(chooseWrappedYear(&context));
    QVERIFY(until([&] { return MessageBar::instance().shown(); }));
    QCOMPARE(MessageBar::instance().text(), u"Something went wrong (boom)."_s);
}

void TestWrapped::anEmptyYearHasOneSlide()
{
    // All figures are kept and only the flag is added, which shows that "empty" outranks the
    // statistics.
    QJsonObject stats = watchingYear();
    stats.insert("empty", true);
    const QList<WrappedSlide> slides = wrapped::slides(en(), 2024, stats);
    QCOMPARE(slides.size(), 1);
    QCOMPARE(slides.first().kicker, u"2024"_s);
    QCOMPARE(slides.first().big.value_or(QString()), u"Nothing watched this year yet."_s);
    // "empty" must be exactly true.
    stats.insert("empty", 1);
    // The number 1 is neither taken as true nor ignored: it makes the whole answer malformed.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, wrapped::slides(en(), 2024, stats));
    stats.insert("empty", false);
    // With false the year is built as usual: intro, watched, movies, series, genres, month, time
    // and persona.
    QCOMPARE(wrapped::slides(en(), 2024, stats).size(), 8);
}

void TestWrapped::slidesFollowTheFigures_data()
{
    // Laid over watchingYear() key by key; a key given here replaces the whole value and the rest
    // stays.
    QTest::addColumn<QJsonObject>("change");
    QTest::addColumn<QStringList>("kickers");
    const QString intro = u"Your 2024 on Orvelo"_s, watched = u"What you watched"_s, movies = u"Your top movies"_s,
                  shows = u"Your top series"_s, genres = u"Your genres"_s, month = u"Your busiest month"_s,
                  time = u"You watch most in the"_s, artists = u"Your artists"_s, you = u"This year you were a"_s;
    QTest::newRow("no music, no listening")
        << QJsonObject{} << QStringList{intro, watched, movies, shows, genres, month, time, you};
    // The base year already lists an artist, so the minutes alone bring the slide, between time
    // and persona.
    QTest::newRow("music") << QJsonObject{{"musicMinutes", 90}}
                           << QStringList{intro, watched, movies, shows, genres, month, time, artists, you};
    // Minutes without artists bring no slide, so both are needed.
    QTest::newRow("music, no artists") << QJsonObject{{"musicMinutes", 90}, {"topArtists", QJsonArray{}}}
                                       << QStringList{intro, watched, movies, shows, genres, month, time, you};
    // This kicker is made from the counts, with the singular for one book and the plural for four
    // episodes.
    QTest::newRow("listening") << QJsonObject{{"listenHours", 3}, {"books", 1}, {"podcastEpisodes", 4}}
                               << QStringList{intro, watched, movies, shows, genres, month, time,
                                              u"1 book, 4 podcast episodes"_s, you};
    // The month slide needs exactly twelve values; this row and the next stand on either side of
    // that.
    QTest::newRow("11 months") << QJsonObject{{"monthHours", QJsonArray{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}}
                               << QStringList{intro, watched, movies, shows, genres, time, you};
    QTest::newRow("13 months") << QJsonObject{{"monthHours", QJsonArray{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}}}
                               << QStringList{intro, watched, movies, shows, genres, time, you};
    // Months count from 1 to 12. The values just outside drop the slide instead of pointing past
    // the list.
    QTest::newRow("busiest month 0") << QJsonObject{{"busiestMonth", 0}}
                                     << QStringList{intro, watched, movies, shows, genres, time, you};
    QTest::newRow("busiest month 13") << QJsonObject{{"busiestMonth", 13}}
                                      << QStringList{intro, watched, movies, shows, genres, time, you};
    // One bad month drops the whole month slide, but the other slides are still built.
    QTest::newRow("a month that is no number")
        << QJsonObject{{"monthHours", QJsonArray{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, "x"}}}
        << QStringList{intro, watched, movies, shows, genres, time, you};
    // A null list is treated like an empty one, and each of the three slides goes.
    QTest::newRow("no top lists") << QJsonObject{{"topMovies", QJsonArray{}}, {"topShows", QJsonValue()}, {"topGenres", QJsonArray{}}}
                                  << QStringList{intro, watched, month, time, you};
}

void TestWrapped::slidesFollowTheFigures()
{
    QFETCH(QJsonObject, change);
    QFETCH(QStringList, kickers);
    QJsonObject stats = watchingYear();
    for (auto it = change.begin(); it != change.end(); ++it)
        stats.insert(it.key(), it.value());
    const QList<WrappedSlide> slides = wrapped::slides(en(), 2024, stats);
    // The fetched variable hides the function of the same name, hence the leading colons.
    QCOMPARE(::kickers(slides), kickers);
    // The music figure shows only with music minutes.
    const bool music = stats.value("musicMinutes").toDouble() > 0;
    // The watched slide is second in every row, so its index holds whatever the change removes
    // after it.
    QCOMPARE(slides.at(1).figures.size(), music ? 4 : 3);
    QCOMPARE(slides.at(1).figures.at(1).figure, u"40.5"_s);
    // 120.5 is at least 10, so it is written as a whole number and the half goes up to 121.
    QCOMPARE(slides.at(0).big.value_or(QString()), u"121 hours"_s);
    // One day takes the singular.
    QCOMPARE(slides.at(0).sub.value_or(QString()), u"spread over 1 day"_s);
}

void TestWrapped::theLinesOfTheTimeListeningAndPersonaSlides()
{
    // There is no watching, so only intro, watched, time, listening and persona remain, and the
    // time slide moves up to index 2.
    QJsonObject stats{
        {"favouriteTime", "night"},
        {"binge", QJsonObject{{"show", "Shogun"}, {"episodes", 6.9}}},
        {"longestDay", QJsonObject{{"hours", 9.96}}},
        {"listenHours", 12.2},
        {"books", 2},
        {"podcastEpisodes", 1},
        {"topPodcasts", QJsonArray{QJsonObject{{"title", "Talk"}, {"plays", 1}}, QJsonObject{{"title", "B"}}}},
        {"booksFinished", 2},
        {"topBooks", QJsonArray{QJsonObject{{"title", "Book"}, {"hours", 3}}}},
        {"persona", "nightOwl"},
        {"household", QJsonObject{{"rank", 1}, {"of", 3}}},
    };
    QList<WrappedSlide> slides = wrapped::slides(en(), 2024, stats);
    QCOMPARE(slides.size(), 5);
    QCOMPARE(slides.at(2).big.value_or(QString()), u"Night"_s);
    // Episodes are cut, 6.9 to 6, while hours are rounded: 9.96 is below 10, so it keeps one
    // decimal and reads 10.0.
    QCOMPARE(slides.at(2).sub.value_or(QString()), u"Biggest binge: 6 episodes of Shogun in one day\nLongest day: 10.0 hours"_s);
    QCOMPARE(slides.at(3).kicker, u"2 books, 1 podcast episode"_s);
    QCOMPARE(slides.at(3).big.value_or(QString()), u"12 hours of listening"_s);
    // Only the first podcast is named, and its single play is written as a word. The second pass
    // has 3 plays and expects the figure.
    QCOMPARE(slides.at(3).sub.value_or(QString()), u"Podcast of the year: Talk, one episode.\nYou finished 2 books."_s);
    QCOMPARE(slides.at(3).visual, WrappedSlide::Visual::Bars);
    QCOMPARE(slides.at(4).big.value_or(QString()), u"Night owl"_s);
    QCOMPARE(slides.at(4).sub.value_or(QString()), u"Number 1 of 3 in your household"_s);

    // A line without its number is left out; an unknown word reads as the
    // default.
    stats.insert("binge", QJsonObject{{"show", "Shogun"}});
    // Text in place of this number only drops the line; it does not make the answer malformed.
    stats.insert("longestDay", QJsonObject{{"hours", "long"}});
    stats.insert("household", QJsonObject{{"rank", 1}});
    stats.insert("favouriteTime", "dawn");
    stats.insert("persona", QJsonValue());
    stats.insert("topPodcasts", QJsonArray{QJsonObject{{"title", "Talk"}, {"plays", 3}}});
    // The second pass also changes the language, so the defaults and the plural are checked in
    // Dutch.
    slides = wrapped::slides(L::lookupL(u"nl"_s), 2024, stats);
    QCOMPARE(slides.at(2).big.value_or(QString()), u"Avond"_s);
    // With both of its lines gone the sub text has no value at all, rather than an empty one.
    QVERIFY(!slides.at(2).sub);
    QCOMPARE(slides.at(3).sub.value_or(QString()), u"Podcast van het jaar: Talk, 3 afleveringen.\nJe hebt 2 boeken uitgeluisterd."_s);
    QCOMPARE(slides.at(4).big.value_or(QString()), u"Alleskijker"_s);
    // The rank without "of" is not enough for the household line, so this sub text has no value
    // either.
    QVERIFY(!slides.at(4).sub);
}

void TestWrapped::hoursAndFigures_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("figure");
    // Hours below 10 carry one decimal, even for 0, while a figure drops decimals that are zero.
    QTest::newRow("0") << 0.0 << u"0.0"_s << u"0"_s;
    QTest::newRow("9.44") << 9.44 << u"9.4"_s << u"9.44"_s;
    // The choice of format looks at the value before rounding: 9.96 is below 10 and becomes
    // "10.0", while 10 itself becomes "10".
    QTest::newRow("9.96") << 9.96 << u"10.0"_s << u"9.96"_s;
    QTest::newRow("10") << 10.0 << u"10"_s << u"10"_s;
    QTest::newRow("10.4") << 10.4 << u"10"_s << u"10.4"_s;
    // A half goes up; rounding halves to the even number would give 10 here.
    QTest::newRow("10.5") << 10.5 << u"11"_s << u"10.5"_s;
    // Whole numbers are written out, never with an exponent.
    QTest::newRow("100000") << 100000.0 << u"100000"_s << u"100000"_s;
    QTest::newRow("1234567.5") << 1234567.5 << u"1234568"_s << u"1234567.5"_s;
    // Hostile figures are held to the range a slide shows.
    QTest::newRow("1e308") << 1e308 << u"999999999"_s << u"999999999"_s;
    // Negative values are raised to 0 and show no minus sign.
    QTest::newRow("negative") << -1e308 << u"0.0"_s << u"0"_s;
    // Too small for two decimals, so it reads as plain 0 without an exponent.
    QTest::newRow("1e-300") << 1e-300 << u"0.0"_s << u"0"_s;
    // A figure keeps at most two decimals, hours only one.
    QTest::newRow("3.14159") << 3.14159 << u"3.1"_s << u"3.14"_s;
}

void TestWrapped::hoursAndFigures()
{
    QFETCH(double, value);
    QFETCH(QString, hours);
    QFETCH(QString, figure);
    QCOMPARE(wrapped::hoursText(value), hours);
    QCOMPARE(wrapped::figureText(value), figure);
}

void TestWrapped::barsShowFiveScaledToAll()
{
    QJsonArray genres;
    // G1 to G7 get 2 to 14 hours and G8 gets 40. The largest stands past the fifth place, so it is
    // not shown but still sets the scale.
    for (int i = 1; i <= 8; ++i)
        genres.append(QJsonObject{{"name", u"G%1"_s.arg(i)}, {"hours", i == 8 ? 40 : i * 2}});
    const QList<WrappedSlide> slides =
        wrapped::slides(en(), 2024, QJsonObject{{"topGenres", genres}, {"topShows", QJsonArray{}}});
    const WrappedSlide &bars = slides.at(2);
    QCOMPARE(bars.kicker, u"Your genres"_s);
    QCOMPARE(bars.bars.size(), 5);
    // The bars keep the order of the answer; sorted by hours, G8 would come first.
    QCOMPARE(bars.bars.at(0).label, u"G1"_s);
    // G5 has 10 hours against the 40 of the hidden G8, so a quarter. Scaled to the shown bars
    // alone it would be a full bar.
    QCOMPARE(bars.bars.at(4).fraction, 10.0 / 40.0);
    // Bars use the same rule as hoursText: 10 has no decimal, 2 is written 2.0.
    QCOMPARE(bars.bars.at(4).hours, u"10 h"_s);
    QCOMPARE(bars.bars.at(0).hours, u"2.0 h"_s);
    // All at 0: no bar has length.
    const QList<WrappedSlide> flat = wrapped::slides(
        en(), 2024, QJsonObject{{"topGenres", QJsonArray{QJsonObject{{"name", "A"}}, QJsonObject{{"name", "B"}}}}});
    // Neither genre has hours, so the largest is 0. The result must be 0 and not the NaN that 0 /
    // 0 would give.
    QCOMPARE(flat.at(2).bars.at(0).fraction, 0.0);
}

void TestWrapped::monthNames_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("name");
    // The label is the first three letters of the name, so "maart" gives "maa".
    QTest::addColumn<QString>("label");
    QTest::newRow("en March") << u"en"_s << 3 << u"March"_s << u"Mar"_s;
    QTest::newRow("en May") << u"en"_s << 5 << u"May"_s << u"May"_s;
    QTest::newRow("nl maart") << u"nl"_s << 3 << u"maart"_s << u"maa"_s;
    QTest::newRow("nl december") << u"nl"_s << 12 << u"december"_s << u"dec"_s;
}

void TestWrapped::monthNames()
{
    QFETCH(QString, language);
    QFETCH(int, month);
    QFETCH(QString, name);
    QFETCH(QString, label);
    const L &l = L::lookupL(language);
    QCOMPARE(wrapped::monthName(l, month), name);
    QCOMPARE(wrapped::monthLabel(l, month), label);
    QJsonArray months;
    // The chosen month gets twice the hours of the others, which makes the expected bar lengths
    // 1.0 and 0.5.
    for (int i = 1; i <= 12; ++i)
        months.append(i == month ? 10 : 5);
    // The added 0.9 must be cut off: December becomes 12.9, which rounding would turn into month
    // 13 and so lose the slide.
    const QList<WrappedSlide> slides =
        wrapped::slides(l, 2024, QJsonObject{{"monthHours", months}, {"busiestMonth", month + 0.9}});
    const WrappedSlide &slide = slides.at(2);
    QCOMPARE(slide.big.value_or(QString()), name);
    // The highlight is an index from 0, while the month counts from 1: March is 2.
    QCOMPARE(slide.highlighted, month - 1);
    QCOMPARE(slide.monthLabels.at(month - 1), label);
    QCOMPARE(slide.months.at(month - 1), 1.0);
    // Looks at a month other than the chosen one: the first, or the second if January were chosen.
    QCOMPARE(slide.months.at(month == 1 ? 1 : 0), 0.5);
}

// Follows one state from before loading to the last slide. It counts moveTo signals next to the
// current index, so a signal without a real move would show.
void TestWrapped::movingNeverWraps()
{
    server().route("GET", "/api/wrapped/2024", Reply::json(watchingYear()));
    WrappedScreenState state;
    state.setYear(2024);
    // Before the statistics nothing moves.
    QVERIFY(state.key(Qt::Key_Right));
    QCOMPARE(state.current(), 0);
    state.load();
    QVERIFY(until([&] { return state.loaded(); }));
    QCOMPARE(state.count(), 8);
    // Attached after loading, so only the moves made below are counted.
    QSignalSpy moves(&state, &WrappedScreenState::moveTo);
    // On the first slide the key is still taken, so it does not pass on to something else, but
    // nothing moves.
    QVERIFY(state.key(Qt::Key_Left));
    // 100 of 900 lies in the left third, which goes back; on the first slide that does nothing.
    state.tap(100, 900);
    QCOMPARE(moves.count(), 0);
    // With true as the second argument the key is not taken and the slide stays.
    QVERIFY(!state.key(Qt::Key_Right, true));
    QCOMPARE(state.current(), 0);
    // Five keys that all go forward, from slide 0 to 5. The tap after them makes it 6 and the next
    // Right 7, which gives seven moves.
    for (int key : {Qt::Key_Right, Qt::Key_Select, Qt::Key_Enter, Qt::Key_Return, Qt::Key_Space})
        QVERIFY(state.key(key));
    // 300 of 900 is exactly one third and already goes forward; 299, tapped at the end, goes back.
    state.tap(300, 900);
    QCOMPARE(state.current(), 6);
    state.key(Qt::Key_Right);
    QCOMPARE(state.current(), 7);
    QCOMPARE(moves.count(), 7);
    QVERIFY(state.key(Qt::Key_Right));
    // On the last slide a forward tap neither wraps to the first nor sends a signal.
    state.tap(800, 900);
    QCOMPARE(state.current(), 7);
    QCOMPARE(moves.count(), 7);
    state.tap(299, 900);
    QCOMPARE(state.current(), 6);
    // Up is not taken, so the caller can pass it on.
    QVERIFY(!state.key(Qt::Key_Up));
}

void TestWrapped::thePageLoadsTheYearOnce_data()
{
    // Empty for the good answer. The row tags must stay equal to the names statsReply() compares
    // with.
    QTest::addColumn<QString>("error");
    QTest::newRow("statistics") << QString();
    QTest::newRow("refused") << u"not_found"_s;
    QTest::newRow("not an object") << u"invalid_response"_s;
    QTest::newRow("a value of the wrong type") << u"invalid_response"_s;
}

void TestWrapped::thePageLoadsTheYearOnce()
{
    QFETCH(QString, error);
    server().route("GET", "/api/wrapped/*", statsReply(QString::fromLatin1(QTest::currentDataTag())));
    WrappedScreenState state;
    state.setYear(2023);
    state.load();
    // Not being busy could also be true before the request goes out, so the count is part of the
    // condition.
    QVERIFY(until([&] { return !state.busy() && server().count("GET", "/api/wrapped/*") == 1; }));
    // The route's wildcard would accept any year, so the path is checked apart.
    QCOMPARE(server().requests().last().path, u"/api/wrapped/2023"_s);
    QCOMPARE(state.error(), error);
    QCOMPARE(state.loaded(), error.isEmpty());
    // One figure gives intro, watched, time and persona; a failure leaves no slides.
    QCOMPARE(state.count(), error.isEmpty() ? 4 : 0);
}

void TestWrapped::theViewShowsTheSlidesAndDots()
{
    server().route("GET", "/api/wrapped/2024", Reply::json(watchingYear()));
    std::unique_ptr<QQuickWindow> window;
    // The year is passed in as a property, as no navigator opens the page here.
    auto page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/WrappedScreen.qml"_s), {{u"year"_s, 2024}}, window);
    QVERIFY(page);
    auto *state = qobject_cast<WrappedScreenState *>(page->property("reviewState").value<QObject *>());
    QVERIFY(state);
    QVERIFY(until([&] { return state->loaded(); }));
    auto *dots = fixtures::findItem(page.get(), u"wrappedDots"_s);
    QVERIFY(dots);
    QTRY_COMPARE(dots->childItems().size() - 1, 8); // and the Repeater
    // Sent to the window instead of the state, so the key also has to find its way through the
    // page's focus.
    QTest::keyClick(window.get(), Qt::Key_Right);
    QCOMPARE(state->current(), 1);
    auto *pager = qobject_cast<QQuickItem *>(page->property("pager").value<QObject *>());
    // Slides lie side by side, each as wide as the pager, so slide 1 starts at one width. The
    // position may lag behind the index, hence the retry.
    QTRY_COMPARE(pager->property("contentX").toDouble(), pager->width());
    QTest::keyClick(window.get(), Qt::Key_Left);
    QCOMPARE(state->current(), 0);

    // The page has one focus target, which the navigator sees and which
    // holds the focus: OK goes on from the first slide, and Right walks to
    // the last slide without leaving the page (the close button takes no
    // focus).
    QTRY_VERIFY(page->hasActiveFocus());
    auto *close = fixtures::findItem(page.get(), u"wrappedClose"_s);
    QVERIFY(close && !close->activeFocusOnTab());
    const QList<QQuickItem *> elements = FocusNavigator::instance().elementsIn(window.get(), page.get());
    QCOMPARE(elements.size(), 1);
    QVERIFY(elements.first()->hasActiveFocus());
    QTest::keyClick(window.get(), Qt::Key_Return);
    QCOMPARE(state->current(), 1);
    // Six steps lead from slide 1 to the last one, 7. The three extra presses must neither wrap
    // nor move the focus off the page.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(window.get(), Qt::Key_Right);
    QCOMPARE(state->current(), 7);
    QVERIFY(page->hasActiveFocus());
}

ORVELO_TEST_MAIN(TestWrapped)
#include "test_wrapped.moc"
