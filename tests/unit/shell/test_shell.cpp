// The navigation shell's state against a fake server: the destinations
// built from libraries, modules and linked servers, the selection when the
// libraries arrive late, the narrow bar's entries, back handling, the
// unread count, the route notice and the update check.
#include "test_program.h"
#include "core/net/api.h"
#include "answer_watch.h"
#include "core/net/connection_manager.h"
#include "signed_in_session.h"
#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "kit/message_bar.h"
#include "recording_audio_engine.h"
#include "task_wait.h"
#include "l10n/l_texts.h"
#include "settings/account/notifications_screen.h"
#include "settings/categories/settings_back.h"
#include "shell/shell.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using fixtures::Reply;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Builds one entry of an `/api/libraries` answer. The name is the id in capitals, so
// library("films", "Movies") must appear as "FILMS": a label taken from the id or the kind by
// mistake would not match.
QJsonObject library(const QString &id, const QString &kind, bool hidden = false)
{
    return {{"id", id}, {"name", id.toUpper()}, {"kind", kind}, {"hidden", hidden}};
}

// Signed in and ready, with no libraries, modules, linked servers or
// unread notifications; `autoUpdate` is the device's update choice.
struct ShellFixture : fixtures::SignedInSession
{
    // The base class gets the account, the device and the `prepare` step, which registers an empty
    // answer for the shell's loads. A test that needs other answers calls route() again for the
    // same path before it starts the shell; the later route takes the place of this one.
    explicit ShellFixture(bool autoUpdate = false)
        : SignedInSession(
            {.device = DeviceProfile{QStringLiteral("pc"), QStringLiteral("Linux"), QStringLiteral("1.2.3")},
             .start = fixtures::SessionStart::Attached,
             .account = QJsonObject{{"id", "u1"},
                                    {"username", "anna"},
                                    {"profile", QJsonObject{{"id", "p0"}, {"name", "Anna"}}},
                                    {"profiles", QJsonArray{QJsonObject{{"id", "p0"}, {"name", "Anna"}}}}},
             .instance = true,
             .prepare = [autoUpdate](SignedInSession &f) {
                 f.prefs().setBoolean(QStringLiteral("updates.auto"), autoUpdate);
                 f.server().route("GET", "/api/libraries", Reply::json(QJsonArray{}));
                 f.server().route("GET", "/api/modules", Reply::json(QJsonObject{}));
                 f.server().route("GET", "/api/federation/servers", Reply::json(QJsonArray{}));
                 f.server().route("GET", "/api/notifications", Reply::json(QJsonObject{{"unread", 0}}));
             }})
    {
        // The unread count is reached through a static function and so outlives a fixture. Without
        // the reset a test would begin with the count the previous one left, such as 120 after
        // unreadCountIsRefreshed().
        NotificationsScreen::unread().setCount(0);
    }
    // The handler is shared by the whole process, and backGoesHomeFirst() installs one that refers
    // to its own local variables. It has to be gone before another test asks for back.
    ~ShellFixture() { settingsBackHandler() = nullptr; }

    // Starts a shell and waits for its three loads' requests (their
    // answers are awaited by what each test looks at).
    void startAndLoad(ShellState &shell)
    {
        shell.start();
        // Exactly one request per load is expected: a shell that loaded twice would never satisfy
        // this and would run into the timeout.
        QTRY_VERIFY(server().count("GET", "/api/libraries") == 1 && server().count("GET", "/api/modules") == 1
                    && server().count("GET", "/api/federation/servers") == 1);
    }
};

// Reads the rows through the model's own rowCount(), index() and data(), the way a view does, so a
// comparison of labels also checks the number and the order of the rows.
QStringList labels(const ShellState &shell)
{
    QStringList result;
    for (int row = 0; row < shell.rowCount(); ++row)
        result.append(shell.data(shell.index(row, 0), ShellState::LabelRole).toString());
    return result;
}

} // namespace

// Apart from wideFrom720(), each test creates a ShellFixture, adjusts routes or settings, and only
// then creates and starts a ShellState. Declared in that order, the shell is destroyed before the
// session it uses. The message bar, the unread count, the back handler and the language are shared
// by the process, so whatever a test changes there has to be put back by the test or the fixture.
class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void destinations_data();
    void destinations();
    void selectionStaysWhenLibrariesArriveLate();
    void wideFrom720();
    void backGoesHomeFirst();
    void unreadCountIsRefreshed();
    void routeChangeNotice();
    void aPlayerThatFailsSaysSo_data();
    void aPlayerThatFailsSaysSo();
    void updateCheckAfterTheFirstFrame_data();
    void updateCheckAfterTheFirstFrame();
};

// The first three columns are the answers of the three loads. They are QJsonValue because the
// error row sends an object where a list is expected. `bar` holds the positions in the full list
// that the narrow bar shows, not the labels.
void TestShell::destinations_data()
{
    QTest::addColumn<QJsonValue>("libraries");
    QTest::addColumn<QJsonValue>("modules");
    QTest::addColumn<QJsonValue>("linked");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("bar");

    const QStringList start{"Home", "Search", "Watchlist"};
    // The hidden library gets no row at all, so FILMS is 3 and Settings 4, and all five rows fit
    // the bar.
    QTest::newRow("modules off, one of two libraries hidden")
        << QJsonValue(QJsonArray{library("films", "Movies"), library("secret", "Shows", true)})
        << QJsonValue(QJsonObject{}) << QJsonValue(QJsonArray{}) << start + QStringList{"FILMS", "Settings"}
        << QList<int>{0, 1, 2, 3, 4};
    // Live TV is 3, the libraries are 4 to 6 and Settings is 7. The bar takes the three start
    // rows, the first library (4) and Settings (7); Live TV and the other two libraries appear in
    // the full list only.
    QTest::newRow("live TV and three libraries")
        << QJsonValue(QJsonArray{library("films", "Movies"), library("shows", "Shows"), library("music", "Music")})
        << QJsonValue(QJsonObject{{"liveTv", true}}) << QJsonValue(QJsonArray{})
        << start + QStringList{"Live TV", "FILMS", "SHOWS", "MUSIC", "Settings"} << QList<int>{0, 1, 2, 4, 7};
    // Requests stands at 3 and Settings at 4. With no library to show, the bar has four entries
    // and goes from 2 straight to 4.
    QTest::newRow("no libraries") << QJsonValue(QJsonArray{}) << QJsonValue(QJsonObject{{"requests", true}})
                                  << QJsonValue(QJsonArray{}) << start + QStringList{"Requests", "Settings"}
                                  << QList<int>{0, 1, 2, 4};
    // Fixes the order of the groups: Live TV 3, library 4, linked server 5, Requests 6, Settings
    // 7. The bar again picks the library, at 4, and skips the rest.
    QTest::newRow("everything, in order")
        << QJsonValue(QJsonArray{library("films", "Movies")})
        << QJsonValue(QJsonObject{{"liveTv", true}, {"requests", true}})
        << QJsonValue(QJsonArray{QJsonObject{{"id", "cabin"}, {"name", "Cabin"}}})
        << start + QStringList{"Live TV", "FILMS", "Cabin", "Requests", "Settings"} << QList<int>{0, 1, 2, 4, 7};
    QTest::newRow("server errors leave the start state")
        << QJsonValue(QJsonObject{{"error", "boom"}}) << QJsonValue(QJsonObject{{"error", "boom"}})
        << QJsonValue(QJsonObject{{"error", "boom"}}) << start + QStringList{"Settings"} << QList<int>{0, 1, 2, 3};
}

void TestShell::destinations()
{
    QFETCH(QJsonValue, libraries);
    QFETCH(QJsonValue, modules);
    QFETCH(QJsonValue, linked);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, bar);

    ShellFixture f;
    // The key "error" decides about the status, not the type of the value, because a regular
    // modules answer is an object as well.
    const auto reply = [](const QJsonValue &value) {
        return value.isObject() && value.toObject().contains("error") ? Reply::json(value, 500) : Reply::json(value);
    };
    // These replace the fixture's empty answers and must be in place before the shell sends its
    // requests.
    f.server().route("GET", "/api/libraries", reply(libraries));
    f.server().route("GET", "/api/modules", reply(modules));
    f.server().route("GET", "/api/federation/servers", reply(linked));
    ShellState shell;
    f.startAndLoad(shell);

    // The answers are applied after the requests are counted; a slow run
    // (sanitizers on a busy machine) takes longer than the short wait.
    QTRY_COMPARE(labels(shell), expected);
    QCOMPARE(shell.barPositions(), bar);
    // Only Settings, the last row, has the divider before it.
    for (int row = 0; row < shell.rowCount(); ++row)
        QCOMPARE(shell.data(shell.index(row, 0), ShellState::DividerRole).toBool(), row == shell.rowCount() - 1);

    // Keys, icons and pages of the groups.
    for (const ShellDestination &d : shell.destinations()) {
        if (d.kind == ShellDestination::Kind::Library) {
            // The key is built from the library's id, as in "lock-films", while the icon depends
            // on its kind. `library` is only dereferenced for this kind of destination.
            QCOMPARE(d.key, "lock-" + d.library->id);
            QCOMPARE(d.icon, libraryIcon(d.library->kind));
        } else if (d.kind == ShellDestination::Kind::Linked) {
            // One data row has a linked server, "cabin", so the literal is enough.
            QCOMPARE(d.key, "linked-cabin");
            QCOMPARE(d.icon, "hub");
        }
    }
    QCOMPARE(shell.destinations().last().kind, ShellDestination::Kind::Settings);
    // Rows were inserted behind Home while the answers came in, and the selection did not move.
    QCOMPARE(shell.pageName(), "home");
}

// Holds the libraries back for 300 ms, so that Settings can be chosen at position 3 while the
// short list is shown. When the answer arrives, the selection keeps its position, not its
// destination, and the page there is replaced.
void TestShell::selectionStaysWhenLibrariesArriveLate()
{
    ShellFixture f;
    f.server().route("GET", "/api/libraries", [](const fixtures::RecordedRequest &) {
        return Reply::json(QJsonArray{library("films", "Movies"), library("tunes", "Music")}).delay(300);
    });
    ShellState shell;
    // The plain start() is used, not startAndLoad(): no events are processed between it and the
    // comparison below, so the list is certain to be in its first state.
    shell.start();
    // While the libraries load, Settings stands at 3.
    QCOMPARE(labels(shell), (QStringList{"Home", "Search", "Watchlist", "Settings"}));
    // Both spies are created after the start, so they count only what the choice and the late
    // answer cause.
    QSignalSpy page(&shell, &ShellState::pageChanged);
    QSignalSpy removed(&shell, &QAbstractItemModel::rowsRemoved);
    shell.choose(3);
    // The key joins the position and the label, so a change of either gives another key.
    QCOMPARE(shell.pageKey(), "page-3-Settings");
    QCOMPARE(shell.pageName(), "settings");
    QCOMPARE(page.count(), 1);
    QCOMPARE(shell.barIndex(), 3);

    // They arrive: position 3 now shows the first library, on a fresh page;
    // the rows that stood keep their place (nothing removed).
    QTRY_COMPARE(shell.count(), 6);
    // The six rows are the three start rows, FILMS at 3, TUNES at 4 and Settings at 5.
    QCOMPARE(shell.currentIndex(), 3);
    QCOMPARE(shell.pageKey(), "page-3-FILMS");
    QCOMPARE(shell.pageName(), "libraryGate");
    // The page opened for a library is the gate; the page behind it is named in the gate's
    // properties.
    QCOMPARE(shell.pageProperties().value("pageName"), "library");
    QCOMPARE(page.count(), 2);
    QCOMPARE(removed.count(), 0);
    // Row 5 is Settings, the destination chosen earlier. It must not carry the selection along to
    // its new place.
    QVERIFY(shell.data(shell.index(3, 0), ShellState::SelectedRole).toBool());
    QVERIFY(!shell.data(shell.index(5, 0), ShellState::SelectedRole).toBool());

    // Position 4 is "tunes", whose kind is Music, and that leads to a different page behind the
    // gate than Movies does.
    shell.choose(4);
    QCOMPARE(shell.pageProperties().value("pageName"), "musicLibrary");
    // A position in the wide menu that has no bar entry shows Home selected
    // in the bar.
    QCOMPARE(shell.barIndex(), 0);
    // The bar shows positions 0, 1, 2, 3 and 5, so its entry 4 stands for position 5, Settings. An
    // entry number is not a position in the list.
    shell.chooseBarEntry(4);
    QCOMPARE(shell.currentIndex(), 5);
    // A position beyond the end is clamped to Settings.
    shell.setCurrentIndex(42);
    QCOMPARE(shell.currentIndex(), 5);

    // Another language renames Settings; the page shown stays (and the
    // focus in it).
    const qsizetype made = page.count();
    // The key follows the translated label, yet pageChanged is not emitted. Anything that rebuilt
    // the page on a new key alone would lose the focus here.
    LTexts::instance().setLocale(QStringLiteral("nl"));
    QCOMPARE(shell.pageKey(), "page-5-Instellingen");
    QCOMPARE(page.count(), made);
    // The texts are shared by the process, and other tests compare English labels and messages.
    LTexts::instance().setLocale(QStringLiteral("en"));
    QCOMPARE(page.count(), made);
}

// The limit itself counts as wide, and a fractional width just below it is not rounded up.
void TestShell::wideFrom720()
{
    QVERIFY(ShellState::isWide(720));
    QVERIFY(!ShellState::isWide(719.9));
}

// back() returns true when it has dealt with the request and false when the caller may leave the
// shell. On Settings it asks the installed handler first and goes Home only if that one declines.
void TestShell::backGoesHomeFirst()
{
    ShellFixture f;
    ShellState shell;
    shell.start();
    QVERIFY(!shell.back()); // Home: nothing to do, the navigator may pop
    QCOMPARE(shell.currentIndex(), 0);

    // No handler is installed yet, so one back from the Watchlist leads straight Home.
    shell.choose(2);
    QVERIFY(shell.back());
    QCOMPARE(shell.currentIndex(), 0);

    // The settings view's hook comes first while it moves the focus.
    int asked = 0;
    bool inDetail = true;
    // Answers true the first time, as if the focus had moved from a detail to the list, and false
    // from then on.
    settingsBackHandler() = [&] {
        ++asked;
        const bool moved = inDetail;
        inDetail = false;
        return moved;
    };
    // The first back is used up by the handler and the position stays 3; for the second the
    // handler returns false and the shell goes to 0. Both asked it, hence two calls in all.
    shell.choose(3);
    QVERIFY(shell.back());
    QCOMPARE(shell.currentIndex(), 3);
    QVERIFY(shell.back());
    QCOMPARE(shell.currentIndex(), 0);
    QCOMPARE(asked, 2);
}

// The route reads `unread` anew for each request, so assigning the variable changes what the next
// refresh receives. Nothing but the shell's own timer asks again.
void TestShell::unreadCountIsRefreshed()
{
    // Created before the fixture, so that it counts the answers from the first request on; the
    // comparison with the server's request count below relies on that.
    fixtures::AnswerWatch answers;
    ShellFixture f;
    int unread = 4;
    f.server().route("GET", "/api/notifications", [&](const fixtures::RecordedRequest &request) {
        // A negative count stands for a server that fails.
        if (unread < 0)
            return Reply::json(QJsonObject{{"error", "nope"}}, 500);
        return Reply::json(QJsonObject{{"unread", unread}, {"take", request.query.queryItemValue("take")}});
    });
    ShellState shell;
    // Set before start(), which gets the refresh going; the short interval keeps the waits below
    // short.
    shell.bellInterval = 80ms;
    shell.start();
    QTRY_COMPARE(NotificationsScreen::unread().count(), 4);
    QVERIFY(shell.bellRunning());
    for (const auto &request : f.server().requests()) {
        if (request.path == QLatin1String("/api/notifications"))
            QCOMPARE(request.query.toString(), "take=0");
    }

    unread = 120;
    QTRY_COMPARE(NotificationsScreen::unread().count(), 120);
    // A failed refresh keeps the last count.
    unread = -1;
    // Read after `unread` became -1, so a request beyond this number is one that gets the error.
    const int before = f.server().count("GET", "/api/notifications");
    QTRY_VERIFY(f.server().count("GET", "/api/notifications") > before);
    // Every refresh asked so far is answered, the failed one among them.
    QVERIFY(answers.waitFor(u"/api/notifications"_s, f.server().count("GET", "/api/notifications")));
    // Waiting for the answers above matters: compared right after the request, the count would be
    // 120 simply because the failure had not arrived yet.
    QCOMPARE(NotificationsScreen::unread().count(), 120);
}

// Emits the connection's urlChanged by hand and looks at what the shell puts into the message bar.
// The text and the icon depend on whether the address is a home address or an outside one.
void TestShell::routeChangeNotice()
{
    ShellFixture f;
    MessageBar &bar = MessageBar::instance();
    // Short enough to wait for the notice to disappear by itself.
    bar.setDuration(150ms);
    ShellState shell;
    shell.start();
    ConnectionManager *connection = f.session().connection();

    // Without a host nothing is shown.
    Q_EMIT connection->urlChanged(f.session().api()->baseUrl());
    QVERIFY(!bar.shown());

    QObject host;
    bar.addHost(&host);
    Q_EMIT connection->urlChanged(f.session().api()->baseUrl()); // 127.0.0.1: a home address
    QVERIFY(bar.shown());
    QCOMPARE(bar.text(), "You're home: switched to the direct connection.");
    QCOMPARE(bar.icon(), "home");
    QTRY_VERIFY(!bar.shown());

    // The signal below passes on the URL read from the API, so the base has to change first.
    f.session().api()->setBase(QStringLiteral("https://media.example.com"));
    Q_EMIT connection->urlChanged(f.session().api()->baseUrl());
    QCOMPARE(bar.text(), "Switched to the outside address.");
    QCOMPARE(bar.icon(), "public");
    // Each change shows the notice once, for the bar's time.
    const int serial = bar.serial();
    QTRY_VERIFY(!bar.shown());
    // The serial was taken while the notice was shown; unchanged after it has gone, it proves that
    // the notice did not come up a second time.
    QCOMPARE(bar.serial(), serial);
    // The bar outlives this test while the host is a local variable, so the host has to be taken
    // out before it is destroyed. The duration is put back for the tests that follow.
    bar.removeHost(&host);
    bar.setDuration(4s);
}

// Four kinds of failure, two for each player, so that both players' path to the message bar is
// covered along with each text.
void TestShell::aPlayerThatFailsSaysSo_data()
{
    QTest::addColumn<bool>("book"); // the listen player, else music
    QTest::addColumn<AudioEngine::Failure>("failure");
    QTest::addColumn<QString>("text");
    QTest::newRow("music without an audio output")
        << false << AudioEngine::Failure::NoOutput << u"No sound: no audio output could be opened."_s;
    QTest::newRow("a book that cannot play on")
        << true << AudioEngine::Failure::Stopped << u"Playback stopped: the sound could not be played."_s;
    QTest::newRow("music whose stream broke off")
        << false << AudioEngine::Failure::BrokenOff << u"The stream broke off before its end."_s;
    QTest::newRow("a book whose server never answered")
        << true << AudioEngine::Failure::Unreachable << u"Can't reach the server. Check the address and your network."_s;
}

// Puts recording engines in place of the real ones, plays one item so that the chosen player has
// an engine, and then emits that engine's failure by hand.
void TestShell::aPlayerThatFailsSaysSo()
{
    QFETCH(bool, book);
    QFETCH(AudioEngine::Failure, failure);
    QFETCH(QString, text);
    ShellFixture f;
    MessageBar &bar = MessageBar::instance();
    QObject host;
    bar.addHost(&host);
    // Held by a shared pointer because the makers given to both players use the same list.
    const auto opened = std::make_shared<QList<AudioStream>>();
    // The openers have to be set before anything plays, since playing is what gives a player its
    // engine.
    f.session().music()->setOpener(fixtures::RecordingAudioEngine::maker(opened));
    f.session().listen()->setOpener(fixtures::RecordingAudioEngine::maker(opened));
    ShellState shell;
    shell.start();
    Track track;
    track.id = u"t1"_s;
    Episode episode;
    episode.id = u"e1"_s;
    // Waits until the play call has completed; before that the player might have no engine to
    // return.
    if (book)
        fixtures::wait(f.session().listen()->play(ListenItem::episode(episode), 0));
    else
        fixtures::wait(f.session().music()->playAll({track}));
    AudioEngine *engine = book ? f.session().listen()->engine() : f.session().music()->engine();
    QVERIFY(engine);
    Q_EMIT engine->failed(failure);
    // Checked without waiting: the failure has to reach the bar while the signal is being emitted.
    QVERIFY(bar.shown());
    QCOMPARE(bar.text(), text);
    // Leaves the shared bar empty, so the next row's notice cannot be mistaken for this one.
    bar.dismiss();
    bar.removeHost(&host);
}

// Only the first row ends in an offer. The next three each differ from it in one condition, and
// the last lets the check itself fail.
void TestShell::updateCheckAfterTheFirstFrame_data()
{
    QTest::addColumn<bool>("autoUpdate");
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("offered");

    const QJsonObject full{{"latest", "2.0.0"},
                           {"updateAvailable", true},
                           {"notes", "New"},
                           {"downloadUrl", "/d/setup.exe"},
                           {"checksumUrl", "/d/setup.sha256"}};
    QJsonObject noChecksum = full;
    noChecksum.remove("checksumUrl");
    QJsonObject notAvailable = full;
    notAvailable["updateAvailable"] = false;
    QTest::newRow("offered") << true << full << 200 << true;
    QTest::newRow("automatic updates off") << false << full << 200 << false;
    QTest::newRow("no checksum address") << true << noChecksum << 200 << false;
    QTest::newRow("no update") << true << notAvailable << 200 << false;
    QTest::newRow("server error") << true << QJsonObject{{"error", "boom"}} << 503 << false;
}

// The device's choice goes in through the fixture, before the shell exists. Waiting for the
// answer, not just the request, gives the rows that expect no offer their meaning.
void TestShell::updateCheckAfterTheFirstFrame()
{
    QFETCH(bool, autoUpdate);
    QFETCH(QJsonObject, answer);
    QFETCH(int, status);
    QFETCH(bool, offered);

    fixtures::AnswerWatch answers;
    ShellFixture f(autoUpdate);
    f.server().route("GET", "/api/clients/update", Reply::json(answer, status));
    ShellState shell;
    // Connected before the start, so that an early offer would be counted as well.
    QSignalSpy offers(&shell, &ShellState::updateOffered);
    f.startAndLoad(shell);
    if (autoUpdate) {
        QVERIFY(answers.waitFor(u"/api/clients/update"_s));
    } else {
        // Without automatic updates the start sends no check: its own
        // requests are all answered without one.
        QVERIFY(answers.waitFor(u"/api/notifications"_s));
    }
    QCOMPARE(f.server().count("GET", "/api/clients/update"), autoUpdate ? 1 : 0);
    QCOMPARE(offers.count(), offered ? 1 : 0);
    if (autoUpdate) {
        const auto requests = f.server().requests();
        // The count above has just shown that there is one such request, so the search cannot end
        // at cend() and the result can be dereferenced.
        const auto check = std::find_if(requests.cbegin(), requests.cend(), [](const auto &r) {
            return r.path == QLatin1String("/api/clients/update");
        });
        // The platform and the version come from the fixture's device profile: "Linux" is sent in
        // lower case and "1.2.3" as it is.
        QCOMPARE(check->query.toString(QUrl::FullyEncoded), "platform=linux&channel=Production&current=1.2.3");
    }
    if (offered) {
        // The signal's one argument is a map with the fields of the server's answer.
        const QVariantMap check = offers.at(0).at(0).toMap();
        QCOMPARE(check.value("latest"), "2.0.0");
        QCOMPARE(check.value("notes"), "New");
    }
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
ORVELO_TEST_MAIN(TestShell)
#include "test_shell.moc"
