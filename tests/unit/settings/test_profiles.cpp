// Profile management, a profile's screen-time schedule and the linked
// server page against the fake server: what they load and keep, the
// bodies they send, the dialogs that collect them and how refusals read.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/dialog_service.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/session/session.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "settings/linkedserver/linked_server_screen.h"
#include "settings/profiles/manage_profiles_screen.h"
#include "settings/profiles/pin_entry_dialog_state.h"
#include "settings/profiles/profile_dialog_state.h"
#include "settings/profiles/screen_time_screen.h"
#include "bar_host.h"
#include "page_test_bed.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::RecordedRequest;
using fixtures::Reply;
using fixtures::until;

namespace {

// Builds the JSON of one profile. The id and name are inserted last, so they win over the same
// keys in more; extras such as isMain, hasPin or maxAge pass through untouched.
QJsonObject profile(const QString &id, const QString &name, QJsonObject more = {})
{
    more.insert("id", id);
    more.insert("name", name);
    return more;
}

// The main profile p0 is in the list whatever the count, and the rest are numbered from 1:
// profilesOf(3) gives p0 "Anna", p1 "Kid 1" and p2 "Kid 2". Tests rely on index i holding id "p" +
// i.
QJsonArray profilesOf(int count)
{
    QJsonArray list{profile("p0", "Anna", {{"isMain", true}})};
    for (int i = 1; i < count; ++i)
        list.append(profile("p" + QString::number(i), "Kid " + QString::number(i)));
    return list;
}

// Flattens the chips to one string apiece, with "*" after a selected one, so a single list
// comparison checks the labels, their order and the selection together.
QStringList chipLabels(const ProfileDialogState &dialog)
{
    QStringList labels;
    for (const QVariant &chip : dialog.chips()) {
        const QVariantMap map = chip.toMap();
        labels.append(map.value("label").toString() + (map.value("selected").toBool() ? "*" : ""));
    }
    return labels;
}

// Reduces requests to "METHOD path" in the order they arrived, so a test can check both which
// calls went out and their sequence.
QStringList requestLines(const QList<RecordedRequest> &requests)
{
    QStringList lines;
    for (const RecordedRequest &r : requests)
        lines.append(r.method + " " + r.path);
    return lines;
}

// The schedule answer the fake server gives: the settings and a status.
QJsonObject schedule(const QJsonObject &settings, const QJsonValue &status = QJsonValue::Null)
{
    return {{"settings", settings}, {"status", status}};
}

// A linked server with four libraries, picked so that filtering shows: films and shows can be
// browsed, music can't, and one is hidden. Tests count on this mix: two tiles, and three chips
// because the server itself has one in front of the two libraries. Films keeps the default kind
// and shows keeps the default count.
LinkedServer cabin(bool online = true)
{
    LinkedServer server;
    server.id = u"cabin"_s;
    server.name = u"Cabin"_s;
    server.online = online;
    Library films;
    films.id = u"films"_s;
    films.name = u"Films"_s;
    films.count = 1;
    Library music;
    music.id = u"songs"_s;
    music.kind = u"Music"_s;
    Library hidden;
    hidden.id = u"old"_s;
    hidden.hidden = true;
    Library shows;
    shows.id = u"shows"_s;
    shows.name = u"Shows"_s;
    shows.kind = u"Shows"_s;
    server.libraries = {films, music, hidden, shows};
    return server;
}

// The smallest card these tests send in a section. The "a bad card" row below sends an item with a
// title alone, and that makes the whole answer invalid.
QJsonObject card(const QString &id)
{
    return {{"id", id}, {"type", "Movie"}, {"title", "Title " + id}};
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named like a test plus _data fills the table
// that the test then runs through row by row. The bed with its session and fake server lives for
// the whole run, while init() and cleanup() wrap each row. State that outlives a row, such as
// routes, recorded requests, the session's stage and the locale, therefore has to be put back
// between rows.
class TestProfiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Profile management.
    void loadReadsCountsAndAges_data();
    void loadReadsCountsAndAges();
    void aMalformedReloadKeepsTheList();
    void profileDialog_data();
    void profileDialog();
    void aNameKeepsFortyCharactersWhole();
    void savesSendTheBodyThenReload_data();
    void savesSendTheBodyThenReload();
    void refusalsAreWorded_data();
    void refusalsAreWorded();
    void pin_data();
    void pin();
    void deletingTheProfileInUseEndsInThePicker_data();
    void deletingTheProfileInUseEndsInThePicker();
    void theMainProfileIsNeverDeleted();
    void aRenamedCurrentProfileShowsAtOnce();

    // The screen-time schedule.
    void changesSendTheWholeSettings_data();
    void changesSendTheWholeSettings();
    void rowsAndUsage_data();
    void rowsAndUsage();
    void extraTime_data();
    void extraTime();
    void aChangeDuringASlowOneCarriesBoth();
    void answersWithoutSettings();
    void hm_data();
    void hm();

    // The linked server page.
    void anOfflineServerIsNotAsked();
    void loadFailuresShowInTheHeader_data();
    void loadFailuresShowInTheHeader();
    void keptRowsAndTheirTitles();
    void chipsSwitchWithoutRequests();
    void aRowsCardOpensOnTheLinkedServer();

    // The views build and show their state.
    void viewsBuild();
    void rightFromACardReachesItsButtons();

private:
    // Usable from initTestCase() on, which creates the bed.
    fixtures::FakeServer &server() { return m_bed->server(); }
    // A profiles page after its first load.
    std::unique_ptr<ManageProfilesScreenState> loadedProfiles(const QJsonArray &profiles);
    // The schedule page for profile p1 after its first load, or null if the load never finished.
    // Callers check the pointer before they use it.
    std::unique_ptr<ScreenTimeScreenState> loadedSchedule(const QJsonObject &settings,
                                                          const QJsonValue &status = QJsonValue::Null);
    // Answers the next dialog's model: waits for the request.
    template<typename Model>
    Model *awaitModel(fixtures::ScriptedDialogs &dialogs, qsizetype count)
    {
        // The count is one-based and covers all dialogs asked for so far: 2 waits for the second
        // dialog and returns its model. The result is null when the dialog doesn't come in time or
        // when its model is of another type, so callers verify it.
        if (!until([&] { return dialogs.requests().size() >= count; }))
            return nullptr;
        return qobject_cast<Model *>(dialogs.requests().at(count - 1).model.data());
    }

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    // Members are destroyed in reverse order, so the bar goes before the bed and the bed before
    // the watcher.
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    std::unique_ptr<fixtures::BarHost> m_bar;
};

void TestProfiles::initTestCase()
{
    // One bed serves all rows. The locale is fixed to English because most expected texts below
    // are written out in English.
    m_bed = std::make_unique<fixtures::PageTestBed>();
    LTexts::instance().setLocale(u"en"_s);
}

void TestProfiles::init()
{
    // A new bar for each row keeps a message from an earlier row from satisfying a wait for
    // MessageBar's shown(). Clearing the requests lets the counts in the test start at zero.
    m_bar = std::make_unique<fixtures::BarHost>();
    server().clearRequests();
}

void TestProfiles::cleanup()
{
    // Open dialogs and pages are closed before the routes go, and settle() comes last, after
    // everything has been put back.
    DialogService::instance()->dismissAll();
    fixtures::PageTestBed::popAll();
    m_bar.reset();
    server().clearRoutes();
    // The delete test can leave the session in Stage::Profiles, so the next row would otherwise
    // start in the picker.
    m_bed->session().session().go(Stage::Ready);
    // The refusal test switches to Dutch for one of its rows.
    LTexts::instance().setLocale(u"en"_s);
    fixtures::settle();
}

// Returns null on a timeout instead of failing by itself, because QVERIFY contains a plain return
// and can't be used in a function that returns a value. The GET route stays in place, so a later
// reload gets the same list unless the test sets another answer.
std::unique_ptr<ManageProfilesScreenState> TestProfiles::loadedProfiles(const QJsonArray &profiles)
{
    server().route("GET", "/api/profiles", Reply::json(QJsonObject{{"profiles", profiles}}));
    auto state = std::make_unique<ManageProfilesScreenState>();
    state->start();
    // Both conditions are needed: loaded() says that a list has come in, and busy() that the load
    // has finished its work.
    if (!until([&] { return state->loaded() && !state->busy(); }))
        return nullptr;
    // Forgets the first load, so that tests can compare the full list of requests their own action
    // caused.
    server().clearRequests();
    return state;
}

std::unique_ptr<ScreenTimeScreenState> TestProfiles::loadedSchedule(const QJsonObject &settings,
                                                                    const QJsonValue &status)
{
    // The path is fixed to p1, which has to match the id given to the profile below.
    server().route("GET", "/api/profiles/p1/screen-time", Reply::json(schedule(settings, status)));
    // The server takes every change and answers with what it keeps.
    server().route("PUT", "/api/profiles/p1/screen-time",
                   [](const RecordedRequest &r) { return Reply::json(schedule(r.json().toObject())); });
    // The profile is set before start(), since the request path carries its id.
    auto state = std::make_unique<ScreenTimeScreenState>();
    ProfileSummary kid;
    kid.id = u"p1"_s;
    kid.name = u"Mia"_s;
    state->setProfile(kid);
    state->start();
    if (!until([&] { return state->loaded() && !state->busy(); }))
        return nullptr;
    // From here on the recorded requests are those of the test's own change, which lets tests look
    // at requests().first() for it.
    server().clearRequests();
    return state;
}

// --- profile management ----------------------------------------------------

void TestProfiles::loadReadsCountsAndAges_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("error");      // empty: loaded
    QTest::addColumn<int>("maxProfiles");
    QTest::addColumn<bool>("canAdd");
    QTest::addColumn<QList<int>>("ages");

    // The ages the page offers when the answer has none of its own, and also what it holds while
    // nothing valid has loaded.
    const QList<int> preset{6, 9, 12, 14, 16};
    // Seven profiles against the fallback maximum of 8 leave room for one more. With eight, in the
    // next row, 8 of 8 are taken and canAdd() turns false.
    QTest::newRow("no maximum allows 8") << QJsonObject{{"profiles", profilesOf(7)}} << QString() << 8 << true
                                         << preset;
    QTest::newRow("eight of eight") << QJsonObject{{"profiles", profilesOf(8)}} << QString() << 8 << false << preset;
    // JSON numbers are doubles: 2.0 is read as 2, and the age 13.9 is cut to 13, not rounded to
    // 14. Two profiles then fill the maximum of 2.
    QTest::newRow("the server's maximum and ages")
        << QJsonObject{{"profiles", profilesOf(2)}, {"maxProfiles", 2.0}, {"ages", QJsonArray{7, 13.9}}} << QString()
        << 2 << false << QList<int>{7, 13};
    // One bad entry fails the whole answer. In the failing rows canAdd is false even though the
    // maximum still reads 8, because adding needs a loaded list.
    QTest::newRow("a profile without an id")
        << QJsonObject{{"profiles", QJsonArray{QJsonObject{{"name", "Anna"}}}}} << u"invalid_response"_s << 8
        << false << preset;
    // An id becomes a segment of request paths such as /api/profiles/p1/pin, where ".." would mean
    // the level above.
    QTest::newRow("an id that cannot name a profile")
        << QJsonObject{{"profiles", QJsonArray{profile("..", "Anna")}}} << u"invalid_response"_s << 8 << false
        << preset;
    QTest::newRow("a list that is no object") << QJsonObject{{"profiles", "none"}} << u"invalid_response"_s << 8
                                              << false << preset;
}

void TestProfiles::loadReadsCountsAndAges()
{
    QFETCH(int, maxProfiles);
    QFETCH(bool, canAdd);
    QFETCH(QList<int>, ages);
    QFETCH(QJsonObject, answer);
    QFETCH(QString, error);
    server().route("GET", "/api/profiles", Reply::json(answer));
    ManageProfilesScreenState state;
    state.start();
    // The request count keeps the wait from ending before the load has begun, when busy() may
    // still be false.
    QVERIFY(until([&] { return server().count("GET", "/api/profiles") == 1 && !state.busy(); }));
    QCOMPARE(state.error(), error);
    // A first load ends in one of two ways: with a list and no error, or with an error and no
    // list.
    QCOMPARE(state.loaded(), error.isEmpty());
    QCOMPARE(state.maxProfiles(), maxProfiles);
    QCOMPARE(state.canAdd(), canAdd);
    // The note stands exactly when the list is loaded and "Add" is not.
    QCOMPARE(state.full(), state.loaded() && !state.canAdd());
    QCOMPARE(state.ages(), ages);
    if (!error.isEmpty())
        QCOMPARE(state.message(), errorText(L::of(), error));
}

// A reload that fails must not empty a page that already shows a list. The error is reported next
// to the three profiles from the first load.
void TestProfiles::aMalformedReloadKeepsTheList()
{
    auto state = loadedProfiles(profilesOf(3));
    QVERIFY(state);
    // The id is a number instead of a string, which makes the answer invalid. Setting the route
    // again replaces the answer loadedProfiles() gave.
    server().route("GET", "/api/profiles", Reply::rawJson("{\"profiles\": [{\"id\": 5}]}"));
    // Waits for the task of the load itself, so the checks below need no polling.
    fixtures::wait(state->load());
    QCOMPARE(state->error(), u"invalid_response"_s);
    QCOMPARE(state->profiles()->size(), 3);
    QVERIFY(!state->busy());
}

// Each row starts from a new or stored profile, plays a string of steps and then compares the
// chips and what save() hands over. The steps "9k", for instance, choose chip 9 and then turn kids
// on.
void TestProfiles::profileDialog_data()
{
    QTest::addColumn<QJsonObject>("stored");   // empty: a new profile
    QTest::addColumn<QString>("steps");        // k: kids on, K: kids off, 9: chip 9, e: "Everything"
    QTest::addColumn<QStringList>("chips");    // after the steps, "*" marks the selected
    QTest::addColumn<QVariantMap>("saved");

    // A valid QVariant that holds a null pointer, which stands for "no age limit". It isn't the
    // same as an invalid QVariant, so the comparison with the saved map needs exactly this form.
    const QVariant none = QVariant::fromValue(nullptr);
    QTest::newRow("new") << QJsonObject() << QString()
                         << QStringList{"Everything*", "Up to 6", "Up to 9", "Up to 12", "Up to 14", "Up to 16"}
                         << QVariantMap{{"age", none}, {"avatar", 0}, {"kids", false}, {"name", "Mia"}};
    // Turning kids on without an age picks 12, and the "Everything" chip goes away because a kids
    // profile isn't offered it.
    QTest::newRow("kids on picks 12") << QJsonObject() << u"k"_s
                                      << QStringList{"Up to 6", "Up to 9", "Up to 12*", "Up to 14", "Up to 16"}
                                      << QVariantMap{{"age", 12}, {"avatar", 0}, {"kids", true}, {"name", "Mia"}};
    // Turning kids off brings "Everything" back but doesn't undo the 12 that turning it on had
    // picked.
    QTest::newRow("kids off keeps 12") << QJsonObject() << u"kK"_s
                                       << QStringList{"Everything", "Up to 6", "Up to 9", "Up to 12*", "Up to 14",
                                                      "Up to 16"}
                                       << QVariantMap{{"age", 12}, {"avatar", 0}, {"kids", false}, {"name", "Mia"}};
    // The default of 12 fills an empty age and doesn't replace a chosen one: 9 was picked first,
    // so 9 stays.
    QTest::newRow("kids on keeps a chosen age") << QJsonObject() << u"9k"_s
                                                << QStringList{"Up to 6", "Up to 9*", "Up to 12", "Up to 14",
                                                               "Up to 16"}
                                                << QVariantMap{{"age", 9}, {"avatar", 0}, {"kids", true}, {"name", "Mia"}};
    // A stored profile gets avatar 4 in the test body, which is why the rows with stored values
    // expect 4 while new profiles expect 0.
    QTest::newRow("everything clears the age") << QJsonObject{{"maxAge", 14}} << u"e"_s
                                               << QStringList{"Everything*", "Up to 6", "Up to 9", "Up to 12",
                                                              "Up to 14", "Up to 16"}
                                               << QVariantMap{{"age", none}, {"avatar", 4}, {"kids", false}, {"name", "Mia"}};
    // A stored kids profile without an age is shown as it is: no chip is selected and the age is
    // saved as null. The default of 12 comes from turning kids on, not from opening the dialog.
    QTest::newRow("kids without an age") << QJsonObject{{"isKids", true}} << QString()
                                         << QStringList{"Up to 6", "Up to 9", "Up to 12", "Up to 14", "Up to 16"}
                                         << QVariantMap{{"age", none}, {"avatar", 4}, {"kids", true}, {"name", "Mia"}};
    // The main profile has no chips, and it is saved without kids mode or an age even though both
    // were stored and the steps try to set them again.
    QTest::newRow("the main profile") << QJsonObject{{"isMain", true}, {"isKids", true}, {"maxAge", 9}} << u"k9"_s
                                      << QStringList()
                                      << QVariantMap{{"age", none}, {"avatar", 4}, {"kids", false}, {"name", "Mia"}};
}

void TestProfiles::profileDialog()
{
    QFETCH(QStringList, chips);
    QFETCH(QVariantMap, saved);
    QFETCH(QJsonObject, stored);
    QFETCH(QString, steps);
    // Stays empty for a new profile. An edited one is built through fromJson(), so these rows also
    // cover reading the stored fields.
    std::optional<ProfileSummary> edited;
    if (!stored.isEmpty()) {
        // A value other than the default 0, so a lost avatar would show in the saved map. Its name
        // has blanks around it, as has the one typed for a new profile, and both must be saved as
        // "Mia".
        stored.insert("avatar", 4);
        edited = ProfileSummary::fromJson(profile("p1", "  Mia ", stored));
    }
    ProfileDialogState dialog(edited, ManageProfilesScreenState::defaultAges());
    if (!edited)
        dialog.setName(u" Mia  "_s);
    for (const QChar step : steps) {
        // The letters are the switches listed with the steps column; any other character is taken
        // as a single digit, so '9' chooses age 9. Two-digit ages can't be written as a step.
        if (step == 'k')
            dialog.setKids(true);
        else if (step == 'K')
            dialog.setKids(false);
        else if (step == 'e')
            dialog.choose(QVariant::fromValue(nullptr));
        else
            dialog.choose(QString(step).toInt());
    }
    QCOMPARE(chipLabels(dialog), chips);
    // The spy is created before save(), since a signal sent earlier would go uncounted.
    QSignalSpy finished(&dialog, &ProfileDialogState::finished);
    dialog.save();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toMap(), saved);
}

// The limit of 40 counts characters as a reader sees them, not UTF-16 units or code points, and
// the cut must not split one.
void TestProfiles::aNameKeepsFortyCharactersWhole()
{
    ProfileDialogState dialog(std::nullopt, {});
    // A family emoji is one character of several code points.
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
    // The name is 39 letters, the emoji as character 40 and "b" as character 41. The emoji takes 8
    // UTF-16 units, three pairs and two joiners, so what is kept has 47 units but a length of 40.
    // A cut at 40 units would leave a broken emoji.
    const QString name = QString(39, u'a') + family + u"b"_s;
    dialog.setName(name);
    QCOMPARE(dialog.name(), QString(39, u'a') + family);
    QCOMPARE(dialog.nameLength(), 40);
    QSignalSpy finished(&dialog, &ProfileDialogState::finished);
    // A name of blanks is empty once trimmed, so save() must not finish the dialog.
    dialog.setName(u"   "_s);
    dialog.save();
    QCOMPARE(finished.size(), 0);
}

void TestProfiles::savesSendTheBodyThenReload_data()
{
    QTest::addColumn<int>("index");       // -1: a new profile
    QTest::addColumn<QString>("request");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("new") << -1 << u"POST /api/profiles"_s
                         << QByteArray(R"({"name":"Mia","avatar":2,"isKids":true,"maxAge":12})");
    // The test turns kids on in this row as well, yet the body says false and null: the main
    // profile can't be limited. The same steps on p1 send true and the default age of 12.
    QTest::newRow("the main profile") << 0 << u"PUT /api/profiles/p0"_s
                                      << QByteArray(R"({"name":"Mia","avatar":2,"isKids":false,"maxAge":null})");
    QTest::newRow("another") << 1 << u"PUT /api/profiles/p1"_s
                             << QByteArray(R"({"name":"Mia","avatar":2,"isKids":true,"maxAge":12})");
}

void TestProfiles::savesSendTheBodyThenReload()
{
    QFETCH(QString, request);
    QFETCH(QByteArray, body);
    QFETCH(int, index);
    auto state = loadedProfiles(profilesOf(2));
    QVERIFY(state);
    // The answers to the changes are empty, so the new state of the list can only come from the
    // reload that follows.
    server().route("POST", "/api/profiles", Reply::empty());
    server().route("PUT", "/api/profiles/*", Reply::empty());
    fixtures::ScriptedDialogs dialogs;
    if (index < 0)
        state->add();
    else
        state->edit(index);
    auto *model = awaitModel<ProfileDialogState>(dialogs, 1);
    QVERIFY(model);
    QCOMPARE(dialogs.last().kind, u"profileEdit"_s);
    model->setName(u"Mia"_s);
    model->setAvatar(2);
    model->setKids(true);
    model->save();
    // The account is the last thing read after a save, so once this request is in, the whole
    // sequence has been recorded.
    QVERIFY(until([&] { return server().count("GET", "/api/auth/me") == 1; }));
    const QList<RecordedRequest> sent = server().requests();
    // The order matters: the change first, then the list, then the account.
    QCOMPARE(requestLines(sent), (QStringList{request, "GET /api/profiles", "GET /api/auth/me"}));
    // Compared byte by byte, so the order of the keys in the body counts too, and a missing limit
    // has to be sent as null instead of being left out.
    QCOMPARE(sent.first().body, body);
}

// Codes that concern profiles have their own sentences here. The last row uses an unknown code,
// whose text must be the general one from errorText().
void TestProfiles::refusalsAreWorded_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("language");

    QTest::newRow("too many") << u"too_many_profiles"_s << u"This account has the most profiles it may have."_s
                              << u"en"_s;
    QTest::newRow("name") << u"invalid_profile_name"_s << u"A name has 1 to 40 characters."_s << u"en"_s;
    QTest::newRow("name nl") << u"invalid_profile_name"_s << u"Een naam heeft 1 tot 40 tekens."_s << u"nl"_s;
    QTest::newRow("pin") << u"invalid_pin"_s << u"A PIN has 4 digits."_s << u"en"_s;
    QTest::newRow("another") << u"boom"_s << errorText(L::lookupL(u"en"_s), u"boom"_s) << u"en"_s;
}

void TestProfiles::refusalsAreWorded()
{
    QFETCH(QString, language);
    QFETCH(QString, message);
    QFETCH(QString, code);
    // Set before anything is loaded, so that the message is worded in this language when the
    // refusal arrives.
    LTexts::instance().setLocale(language);
    auto state = loadedProfiles(profilesOf(2));
    QVERIFY(state);
    // The code is what the client turns into a sentence; the list from the first load stays
    // available, so a wrong reload would succeed and show up in the requests.
    server().route("POST", "/api/profiles", Reply::error(code, 400));
    fixtures::ScriptedDialogs dialogs;
    state->add();
    auto *model = awaitModel<ProfileDialogState>(dialogs, 1);
    QVERIFY(model);
    model->setName(u"x"_s);
    model->save();
    QVERIFY(until([&] { return MessageBar::instance().shown(); }));
    QCOMPARE(MessageBar::instance().text(), message);
    // A refused change reloads nothing.
    QCOMPARE(requestLines(server().requests()), QStringList{"POST /api/profiles"});
}

void TestProfiles::pin_data()
{
    QTest::addColumn<bool>("hasPin");
    QTest::addColumn<QVariant>("choice");          // the "has a PIN" dialog; invalid: dismissed
    QTest::addColumn<QStringList>("entries");      // pairs tried in the entry, in order
    QTest::addColumn<QStringList>("errors");       // the error line after each pair
    QTest::addColumn<int>("status");               // of the PUT
    QTest::addColumn<QByteArray>("body");          // empty: nothing sent
    QTest::addColumn<QString>("message");

    // Three tries in one dialog: 123 twice is too short, 1234 and 1235 differ, and 1234 twice is
    // accepted, which leaves the error line empty and sends the PIN. The dialog stays open after
    // each mistake.
    QTest::newRow("new PIN after mistakes")
        << false << QVariant() << QStringList{"123", "123", "1234", "1235", "1234", "1234"}
        << QStringList{"A PIN has 4 digits.", "The PINs are not the same.", QString()} << 204
        << QByteArray(R"({"pin":"1234"})") << QString();
    // The form of the PIN is checked before the repeat: 123 and 1234 also differ, but the message
    // is the one about four digits.
    QTest::newRow("three digits whatever the repeat") << false << QVariant() << QStringList{"123", "1234"}
                                                      << QStringList{"A PIN has 4 digits."} << 204 << QByteArray()
                                                      << QString();
    // Four equal characters aren't enough; they have to be digits.
    QTest::newRow("letters are no PIN") << false << QVariant() << QStringList{"12a4", "12a4"}
                                        << QStringList{"A PIN has 4 digits."} << 204 << QByteArray() << QString();
    QTest::newRow("cancelled entry") << false << QVariant() << QStringList() << QStringList() << 204 << QByteArray()
                                     << QString();
    // The PIN travels as a string, so the leading zeros of "0000" survive. The choice true means
    // "change" and opens the entry as a second dialog.
    QTest::newRow("change") << true << QVariant(true) << QStringList{"0000", "0000"} << QStringList{QString()} << 204
                            << QByteArray(R"({"pin":"0000"})") << QString();
    // The choice false removes the PIN at once: the body holds null and no entry dialog opens.
    QTest::newRow("remove") << true << QVariant(false) << QStringList() << QStringList() << 204
                            << QByteArray(R"({"pin":null})") << QString();
    QTest::newRow("dismissed") << true << QVariant() << QStringList() << QStringList() << 204 << QByteArray()
                               << QString();
    QTest::newRow("change, then cancel") << true << QVariant(true) << QStringList() << QStringList() << 204
                                         << QByteArray() << QString();
    // The entry accepts the PIN, so its error line is empty, but the server answers 400 and the
    // sentence appears in the message bar.
    QTest::newRow("refused") << false << QVariant() << QStringList{"1234", "1234"} << QStringList{QString()} << 400
                             << QByteArray(R"({"pin":"1234"})") << u"A PIN has 4 digits."_s;
}

void TestProfiles::pin()
{
    QFETCH(int, status);
    QFETCH(bool, hasPin);
    QFETCH(QVariant, choice);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, errors);
    QFETCH(QByteArray, body);
    auto state = loadedProfiles(QJsonArray{profile("p0", "Anna", {{"isMain", true}}),
                                           profile("p1", "Mia", {{"hasPin", hasPin}})});
    QVERIFY(state);
    // A row's status picks between success with an empty answer and a refusal with the code
    // invalid_pin.
    server().route("PUT", "/api/profiles/p1/pin",
                   status < 300 ? Reply::empty() : Reply::error(u"invalid_pin"_s, status));
    fixtures::ScriptedDialogs dialogs;
    // The answer is queued before pin() is called, so it is ready when the first dialog asks.
    // Without a PIN there is no such dialog, and a queued answer would go to the entry instead.
    if (hasPin)
        dialogs.answerNext(choice);
    state->pin(1);
    PinEntryDialogState *entry = nullptr;
    // The entry appears right away for a profile without a PIN, and otherwise only after "change".
    // An invalid choice means dismissed, so isValid() is checked before the value is read.
    const bool entryShown = !hasPin || (choice.isValid() && choice.toBool());
    if (hasPin) {
        QVERIFY(until([&] { return !dialogs.requests().isEmpty(); }));
        QCOMPARE(dialogs.requests().first().args.value("text").toString(), u"This profile has a PIN."_s);
        QCOMPARE(dialogs.requests().first().args.value("accept").toString(), u"Change PIN"_s);
    }
    if (entryShown) {
        // With a PIN the entry is the second dialog, after the question about changing it.
        entry = awaitModel<PinEntryDialogState>(dialogs, hasPin ? 2 : 1);
        QVERIFY(entry);
        // Walks over the entries in steps of two, so the pair at i = 2 belongs to the error at
        // index 1.
        for (qsizetype i = 0; i + 1 < entries.size(); i += 2) {
            entry->save(entries.at(i), entries.at(i + 1));
            QCOMPARE(entry->message(), errors.at(i / 2));
        }
        // Cancels an entry that is still open: either nothing was tried or the last pair was
        // refused. An empty last error means the pair was accepted and the dialog has finished, so
        // there is nothing left to cancel.
        if (dialogs.requests().size() == (hasPin ? 2 : 1) && (errors.isEmpty() || !errors.last().isEmpty()))
            dialogs.finish(QVariant()); // Cancel
    }
    // Proving that nothing was sent needs a wait first, because a request might otherwise arrive
    // after the check.
    if (body.isEmpty()) {
        QVERIFY(m_answers.waitIdle());
        QCOMPARE(server().requests().size(), 0);
        return;
    }
    QVERIFY(until([&] { return server().count("PUT", "/api/profiles/p1/pin") == 1; }));
    QCOMPARE(server().requests().first().body, body);
    QFETCH(QString, message);
    // A refusal ends in a message. A success ends with reading the account again, so that request
    // marks the end of the change.
    if (!message.isEmpty()) {
        QVERIFY(until([&] { return MessageBar::instance().shown(); }));
        QCOMPARE(MessageBar::instance().text(), message);
    } else {
        QVERIFY(until([&] { return server().count("GET", "/api/auth/me") == 1; }));
    }
}

// Deleting the profile in use leaves the session without one, so it has to end in the picker.
// Deleting another profile, or not confirming, leaves the stage at Ready.
void TestProfiles::deletingTheProfileInUseEndsInThePicker_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QVariant>("confirmed");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<Stage>("stage");

    QTest::newRow("the profile in use") << u"p1"_s << QVariant(true) << true << Stage::Profiles;
    QTest::newRow("another profile") << u"p0"_s << QVariant(true) << true << Stage::Ready;
    QTest::newRow("not confirmed") << u"p1"_s << QVariant(false) << false << Stage::Ready;
}

void TestProfiles::deletingTheProfileInUseEndsInThePicker()
{
    QFETCH(QVariant, confirmed);
    QFETCH(bool, deleted);
    QFETCH(Stage, stage);
    QFETCH(QString, current);
    const QJsonArray list{profile("p0", "Anna", {{"isMain", true}}), profile("p1", "Mia")};
    QJsonObject account{{"id", "u1"}, {"username", "anna"}, {"profiles", list}};
    // Picks which of the two profiles the account names as current, and so which case the row
    // tests.
    account.insert("profile", current == u"p1"_s ? list.at(1) : list.at(0));
    server().route("GET", "/api/auth/me", Reply::json(account));
    // The session has to know the current profile before the delete. This read comes before
    // loadedProfiles(), which clears the recorded requests, so the count of 1 further down is the
    // read that follows the delete.
    fixtures::wait(m_bed->session().session().refreshMe());
    auto state = loadedProfiles(list);
    QVERIFY(state);
    server().route("DELETE", "/api/profiles/p1", Reply::empty());
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(confirmed);
    state->remove(1);
    QVERIFY(until([&] { return !dialogs.requests().isEmpty(); }));
    QCOMPARE(dialogs.last().args.value("title").toString(), u"Delete Mia?"_s);
    // Waits for the end of the whole chain. The account answer goes on naming the same current
    // profile after the delete, so the move to the picker can't come from a changed answer.
    if (deleted)
        QVERIFY(until([&] { return server().count("GET", "/api/auth/me") == 1 && !state->busy(); }));
    // Gives a DELETE that shouldn't happen the time to show up in the row that isn't confirmed.
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(server().count("DELETE", "/api/profiles/p1"), deleted ? 1 : 0);
    QCOMPARE(m_bed->session().session().stage(), stage);
}

// --- the screen-time schedule ------------------------------------------------

void TestProfiles::theMainProfileIsNeverDeleted()
{
    // The view offers no Delete on the main profile; the state refuses it
    // too, by its place in the list and as a profile.
    const QJsonArray list{profile("p0", "Anna", {{"isMain", true}}), profile("p1", "Mia")};
    auto state = loadedProfiles(list);
    QVERIFY(state);
    server().route("DELETE", "/api/profiles/*", Reply::empty());
    fixtures::ScriptedDialogs dialogs;
    // A "yes" stands ready on purpose: if a dialog did open, it would be confirmed and the DELETE
    // would be counted.
    dialogs.answerNext(true);
    state->remove(0);
    // Calls the deletion itself with the profile, past the index and the question that remove()
    // uses, so its own check is tested as well.
    fixtures::wait(state->del(state->profiles()->at(0)));
    QVERIFY(m_answers.waitIdle());
    QVERIFY(dialogs.requests().isEmpty());
    QCOMPARE(server().count("DELETE", "/api/profiles/*"), 0);
}

void TestProfiles::aRenamedCurrentProfileShowsAtOnce()
{
    // The account as the server last told it keeps the old name; the list
    // loaded after the change is newer and is taken at once.
    const QJsonArray list{profile("p0", "Anna", {{"isMain", true}}), profile("p1", "Mia")};
    const QJsonObject account{{"id", "u1"}, {"username", "anna"}, {"profiles", list}, {"profile", list.at(0)}};
    // This answer keeps the name "Anna" for the whole test, including the read that follows the
    // save.
    server().route("GET", "/api/auth/me", Reply::json(account));
    fixtures::wait(m_bed->session().session().refreshMe());
    auto state = loadedProfiles(list);
    QVERIFY(state);
    const QJsonArray renamed{profile("p0", "Anneke", {{"isMain", true}}), profile("p1", "Mia")};
    // Replaces the list after the first load, so the reload that follows the save is the first to
    // bring "Anneke".
    server().route("GET", "/api/profiles", Reply::json(QJsonObject{{"profiles", renamed}}));
    server().route("PUT", "/api/profiles/*", Reply::empty());
    fixtures::ScriptedDialogs dialogs;
    state->edit(0);
    auto *model = awaitModel<ProfileDialogState>(dialogs, 1);
    QVERIFY(model);
    model->setName(u"Anneke"_s);
    model->save();
    QVERIFY(until([&] { return server().count("GET", "/api/auth/me") == 1 && !state->busy(); }));
    // A reference to the session's own account, not a copy, so the wait below sees the name
    // change.
    const std::optional<Me> &me = m_bed->session().session().me();
    QVERIFY(me);
    // The account answer still says "Anna", so the new name must come from the reloaded list. It
    // has to reach both the current profile and its entry in the account's list.
    QVERIFY(until([&] { return me->profile.name == u"Anneke"_s; }));
    QCOMPARE(me->profiles.at(0).name, u"Anneke"_s);
}

// A change is sent as the full settings, not as the one key that changed. Each row gives the
// stored settings, the option picked for a key and the body expected.
void TestProfiles::changesSendTheWholeSettings_data()
{
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("picked");
    QTest::addColumn<QJsonValue>("sent");    // the PUT body; undefined: nothing sent

    // pauseAfter has no row on the page. It stands for any key the client doesn't know and must
    // send back as it came.
    const QJsonObject unknown{{"pauseAfter", QJsonArray{1, 2}}, {"weekdayLimitMinutes", 60}};
    // A bedtime needs an end, so picking a start while none is stored adds 07:00. The next row has
    // 06:30 stored and keeps it.
    QTest::newRow("a bedtime without an end") << QJsonObject{{"bedtimeFrom", QJsonValue::Null}} << u"bedtimeFrom"_s
                                              << QJsonValue("20:30")
                                              << QJsonValue(QJsonObject{{"bedtimeFrom", "20:30"},
                                                                        {"bedtimeUntil", "07:00"}});
    QTest::newRow("a bedtime keeps its end")
        << QJsonObject{{"bedtimeFrom", "19:00"}, {"bedtimeUntil", "06:30"}} << u"bedtimeFrom"_s << QJsonValue("20:30")
        << QJsonValue(QJsonObject{{"bedtimeFrom", "20:30"}, {"bedtimeUntil", "06:30"}});
    // The end and the weekend start mean nothing without a bedtime, so they are cleared with it.
    // They are sent as null, not left out.
    QTest::newRow("no bedtime clears all three")
        << QJsonObject{{"bedtimeFrom", "19:00"}, {"bedtimeUntil", "06:30"}, {"weekendBedtimeFrom", "21:00"}}
        << u"bedtimeFrom"_s << QJsonValue(QJsonValue::Null)
        << QJsonValue(QJsonObject{{"bedtimeFrom", QJsonValue::Null},
                                  {"bedtimeUntil", QJsonValue::Null},
                                  {"weekendBedtimeFrom", QJsonValue::Null}});
    // Picking the value that is already set is no change, so no request goes out.
    QTest::newRow("the current option") << unknown << u"weekdayLimitMinutes"_s << QJsonValue(60)
                                        << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("unknown keys go back") << unknown << u"weekendLimitMinutes"_s << QJsonValue(90)
                                          << QJsonValue(QJsonObject{{"pauseAfter", QJsonArray{1, 2}},
                                                                    {"weekdayLimitMinutes", 60},
                                                                    {"weekendLimitMinutes", 90}});
    // "No limit" is an explicit null under its key; the key isn't dropped from the body.
    QTest::newRow("no limit") << unknown << u"weekdayLimitMinutes"_s << QJsonValue(QJsonValue::Null)
                              << QJsonValue(QJsonObject{{"pauseAfter", QJsonArray{1, 2}},
                                                        {"weekdayLimitMinutes", QJsonValue::Null}});
}

void TestProfiles::changesSendTheWholeSettings()
{
    QFETCH(QJsonObject, stored);
    QFETCH(QString, key);
    QFETCH(QJsonValue, picked);
    QFETCH(QJsonValue, sent);
    auto state = loadedSchedule(stored);
    QVERIFY(state);
    // The dialog answers with the position of an option, so the value a row picks is first looked
    // up in the same list the page offers for that key.
    const QList<ScreenTimeScreenState::Option> options = ScreenTimeScreenState::options(L::of(), key);
    const auto at = std::find_if(options.cbegin(), options.cend(),
                                 [&](const ScreenTimeScreenState::Option &o) { return o.value == picked; });
    // Guards the test itself: a value that isn't offered would otherwise give an index past the
    // end.
    QVERIFY(at != options.cend());
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(int(at - options.cbegin()));
    // The rows the answer keeps stay the same rows (the focused one among
    // them): the first row of each section is never taken away.
    const QPersistentModelIndex weekdays(state->limitList()->index(0));
    // A persistent index follows its row through changes and turns invalid when the row is removed
    // or the model is reset. Together with the spy below it tells an update in place from a
    // rebuilt list, which would lose the focus.
    const QPersistentModelIndex bedtime(state->bedtimeList()->index(0));
    QSignalSpy resets(state->limitList(), &QAbstractItemModel::modelReset);
    state->pick(key);
    // The dialog must still have been shown: the request is left out because the value is the
    // same, not because nothing opened.
    if (sent.isUndefined()) {
        QVERIFY(until([&] { return !dialogs.requests().isEmpty(); }));
        QVERIFY(m_answers.waitIdle());
        QCOMPARE(server().requests().size(), 0);
        return;
    }
    QVERIFY(until([&] { return server().count("PUT", "/api/profiles/p1/screen-time") == 1; }));
    // Compared as JSON, so the order of the keys doesn't matter here.
    QCOMPARE(server().requests().first().json(), sent);
    // The answer is what the page shows now.
    QVERIFY(until([&] { return QJsonValue(*state->settings()) == sent; }));
    // A bedtime counts as set when bedtimeFrom is present and not null. Rows that clear it and
    // rows that never had the key both expect false.
    QCOMPARE(state->bedtime(), !sent.toObject().value("bedtimeFrom").isNull()
                                   && !sent.toObject().value("bedtimeFrom").isUndefined());
    QVERIFY(weekdays.isValid() && bedtime.isValid());
    QCOMPARE(weekdays.row(), 0);
    QCOMPARE(bedtime.row(), 0);
    QCOMPARE(resets.size(), 0);
}

void TestProfiles::rowsAndUsage_data()
{
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<QJsonValue>("status");
    QTest::addColumn<QStringList>("labels");   // the rows' current labels, limits then bedtime
    QTest::addColumn<QString>("usage");

    // 45 is shown as a bare number instead of a duration. A bedtime without an end gives an empty
    // label, and a missing weekend bedtime reads "Same as other days".
    QTest::newRow("a stored 45 and an end-less bedtime")
        << QJsonObject{{"weekdayLimitMinutes", 45}, {"bedtimeFrom", "20:00"}} << QJsonValue(QJsonValue::Null)
        << QStringList{"45", "No limit", "20:00", "", "Same as other days"} << QString();
    // 90 minutes read as "1 h 30 min" and 240 as "4 h". The 20.7 used minutes are cut to 20;
    // rounding would give 21.
    QTest::newRow("hours and a weekend bedtime")
        << QJsonObject{{"weekdayLimitMinutes", 90}, {"weekendLimitMinutes", 240}, {"bedtimeFrom", "21:30"},
                       {"bedtimeUntil", "07:30"}, {"weekendBedtimeFrom", "23:00"}}
        << QJsonValue(QJsonObject{{"limited", true}, {"usedMinutes", 20.7}, {"limitMinutes", 90}})
        << QStringList{"1 h 30 min", "4 h", "21:30", "07:30", "23:00"} << u"Today: 20 of 90 min watched"_s;
    // A missing usedMinutes counts as 0. Without a bedtime its section has one row instead of
    // three, so there are three labels in all.
    QTest::newRow("limited without use") << QJsonObject() << QJsonValue(QJsonObject{{"limited", true}, {"limitMinutes", 60}})
                                         << QStringList{"No limit", "No limit", "No bedtime"}
                                         << u"Today: 0 of 60 min watched"_s;
    // Without a limit there is no usage line, even though the status has 5 used minutes.
    QTest::newRow("not limited") << QJsonObject() << QJsonValue(QJsonObject{{"limited", false}, {"usedMinutes", 5}})
                                 << QStringList{"No limit", "No limit", "No bedtime"} << QString();
}

void TestProfiles::rowsAndUsage()
{
    QFETCH(QJsonObject, stored);
    QFETCH(QJsonValue, status);
    QFETCH(QStringList, labels);
    QFETCH(QString, usage);
    auto state = loadedSchedule(stored, status);
    QVERIFY(state);
    QStringList shown;
    // Two limit rows come first, for weekdays and the weekend, and then the bedtime rows, in the
    // order the labels column lists them.
    for (const QVariant &row : state->limitRows() + state->bedtimeRows())
        shown.append(row.toMap().value("label").toString());
    QCOMPARE(shown, labels);
    QCOMPARE(state->usage(), usage);
}

void TestProfiles::extraTime_data()
{
    QTest::addColumn<int>("minutes");    // 0: no bedtime tonight
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    QTest::newRow("30 minutes") << 30 << QByteArray(R"({"minutes":30,"bedtime":false})")
                                << u"30 extra minutes for today."_s;
    // The 0 is this table's sign for the other action and is never sent: the body has null minutes
    // and bedtime set to true.
    QTest::newRow("no bedtime tonight") << 0 << QByteArray(R"({"minutes":null,"bedtime":true})")
                                        << u"No bedtime tonight."_s;
}

void TestProfiles::extraTime()
{
    QFETCH(QString, message);
    QFETCH(QByteArray, body);
    QFETCH(int, minutes);
    auto state = loadedSchedule(QJsonObject{{"bedtimeFrom", "20:00"}});
    QVERIFY(state);
    // Unlike the first load, which had a null status, this answer brings one: 10 of 90 minutes.
    server().route("POST", "/api/profiles/p1/screen-time/extra",
                   Reply::json(schedule(QJsonObject{{"bedtimeFrom", "20:00"}},
                                        QJsonObject{{"limited", true}, {"usedMinutes", 10}, {"limitMinutes", 90}})));
    if (minutes)
        state->grant(minutes);
    else
        state->skipBedtime();
    QVERIFY(until([&] { return MessageBar::instance().shown(); }));
    QCOMPARE(MessageBar::instance().text(), message);
    QCOMPARE(server().requests().first().body, body);
    // The schedule was loaded without a status, so this line can only come from the answer to the
    // POST.
    QCOMPARE(state->usage(), u"Today: 10 of 90 min watched"_s);
}

// Two changes overlap: the second is made while the first is still waiting for its answer. The
// second must build on the first instead of on the settings last loaded.
void TestProfiles::aChangeDuringASlowOneCarriesBoth()
{
    auto state = loadedSchedule(QJsonObject{{"weekdayLimitMinutes", 60}});
    QVERIFY(state);
    // Counts the PUTs so that only the first is held back, for 200 ms; the second would be
    // answered at once.
    int puts = 0;
    server().route("PUT", "/api/profiles/p1/screen-time", [&puts](const RecordedRequest &r) {
        return Reply::json(schedule(r.json().toObject())).delay(++puts == 1 ? 200 : 0);
    });
    // Neither save is awaited, so the second comes before the first has an answer.
    state->save(u"weekdayLimitMinutes"_s, 30);
    state->save(u"weekendLimitMinutes"_s, 120);
    QVERIFY(until([&] { return server().count("PUT", "/api/profiles/p1/screen-time") == 2 && !state->busy(); }));
    QVERIFY(m_answers.waitIdle());
    const QList<RecordedRequest> sent = server().requests();
    // The first body has just the 30, and the second has the 30 and the 120. Had the second
    // started from the loaded settings, it would have sent 60 and undone the first change.
    QCOMPARE(sent.at(0).json(), QJsonValue(QJsonObject{{"weekdayLimitMinutes", 30}}));
    QCOMPARE(sent.at(1).json(), QJsonValue(QJsonObject{{"weekdayLimitMinutes", 30}, {"weekendLimitMinutes", 120}}));
    // The late first answer must not be what remains on the page.
    QCOMPARE(QJsonValue(*state->settings()), sent.at(1).json());
}

void TestProfiles::answersWithoutSettings()
{
    // A first answer without settings: the error, no lasting spinner.
    server().route("GET", "/api/profiles/p1/screen-time", Reply::json(QJsonObject{{"status", QJsonValue::Null}}));
    // This part needs a page that never loaded, so it is built by hand instead of through
    // loadedSchedule(), which waits for success.
    ScreenTimeScreenState first;
    ProfileSummary kid;
    kid.id = u"p1"_s;
    first.setProfile(kid);
    first.start();
    QVERIFY(until([&] { return !first.error().isEmpty() && !first.busy(); }));
    QCOMPARE(first.error(), u"invalid_response"_s);
    QVERIFY(!first.loaded());

    // A change answered without settings keeps what the page shows and says so.
    auto state = loadedSchedule(QJsonObject{{"weekdayLimitMinutes", 60}});
    QVERIFY(state);
    // Set after loadedSchedule(), because that installs a PUT route of its own that echoes the
    // settings.
    server().route("PUT", "/api/profiles/p1/screen-time", Reply::json(QJsonObject{{"settings", "none"}}));
    state->save(u"weekdayLimitMinutes"_s, 30);
    QVERIFY(until([&] { return MessageBar::instance().shown(); }));
    QCOMPARE(MessageBar::instance().text(), errorText(L::of(), u"invalid_response"_s));
    // The page goes back to the 60 the server last confirmed and doesn't keep the 30 it tried to
    // save.
    QCOMPARE(QJsonValue(*state->settings()), QJsonValue(QJsonObject{{"weekdayLimitMinutes", 60}}));
}

// A part that is zero is left out: 60 gives "1 h" without "0 min", and 30 has no "0 h". Dutch
// writes the hour as "u".
void TestProfiles::hm_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("nl");

    QTest::newRow("30") << 30 << u"30 min"_s << u"30 min"_s;
    QTest::newRow("60") << 60 << u"1 h"_s << u"1 u"_s;
    QTest::newRow("90") << 90 << u"1 h 30 min"_s << u"1 u 30 min"_s;
    QTest::newRow("240") << 240 << u"4 h"_s << u"4 u"_s;
}

void TestProfiles::hm()
{
    QFETCH(QString, en);
    QFETCH(QString, nl);
    QFETCH(int, minutes);
    // The texts are looked up by language, so the result doesn't depend on the locale set at the
    // time.
    QCOMPARE(ScreenTimeScreenState::hm(L::lookupL(u"en"_s), minutes), en);
    QCOMPARE(ScreenTimeScreenState::hm(L::lookupL(u"nl"_s), minutes), nl);
}

// --- the linked server page --------------------------------------------------

void TestProfiles::anOfflineServerIsNotAsked()
{
    // Being offline is known from the linked server's own data, so start() has nothing to ask. The
    // header says why the page is empty, and the tiles are left out.
    LinkedServerScreenState state;
    state.setLinked(cabin(false));
    state.start();
    // Waits until nothing is under way before counting, as a late request would otherwise be
    // missed.
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(server().requests().size(), 0);
    QCOMPARE(state.line(), u"Cabin can't be reached right now. Try again later."_s);
    QVERIFY(state.tiles().isEmpty());
    // The chips still offer the browsable libraries.
    QCOMPARE(state.chips().size(), 3);
}

void TestProfiles::loadFailuresShowInTheHeader_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line");

    // This code has its own sentence with the server's name in it, the same one an offline server
    // shows. Other codes get the general text.
    QTest::newRow("unreachable") << QByteArray(R"({"error":"linked_server_unreachable"})") << 502
                                 << u"Cabin can't be reached right now. Try again later."_s;
    QTest::newRow("another refusal") << QByteArray(R"({"error":"boom"})") << 500
                                     << errorText(L::lookupL(u"en"_s), u"boom"_s);
    // The request succeeds with status 200, but its card has no id, so the answer is refused as a
    // whole and no row is shown.
    QTest::newRow("a bad card") << QByteArray(R"({"sections":[{"kind":"recent","items":[{"title":"x"}]}]})") << 200
                                << errorText(L::lookupL(u"en"_s), u"invalid_response"_s);
}

void TestProfiles::loadFailuresShowInTheHeader()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, status);
    QFETCH(QString, line);
    server().route("GET", "/api/federation/cabin/api/home",
                   Reply::rawJson(answer, status));
    LinkedServerScreenState state;
    state.setLinked(cabin());
    state.start();
    QVERIFY(until([&] { return !state.error().isEmpty() && !state.busy(); }));
    QCOMPARE(state.line(), line);
    QVERIFY(state.rows().isEmpty());
    // The tiles come from the libraries of the linked server, not from the home answer, so they
    // stay when the home fails.
    QCOMPARE(state.tiles().size(), 2);
}

void TestProfiles::keptRowsAndTheirTitles()
{
    // Of these six sections three are kept: "recent", the second "continue" and the
    // recommendation. The first "continue" is dropped because it is empty, while "watchlist" and
    // "other" are dropped for their kind although they have a card and a title.
    const QJsonArray sections{
        QJsonObject{{"kind", "continue"}, {"items", QJsonArray()}},
        QJsonObject{{"kind", "recent"}, {"items", QJsonArray{card("m1")}}},
        QJsonObject{{"kind", "watchlist"}, {"title", "Lists"}, {"items", QJsonArray{card("m2")}}},
        QJsonObject{{"kind", "continue"}, {"items", QJsonArray{card("m3")}}},
        QJsonObject{{"kind", "other"}, {"title", "Else"}, {"items", QJsonArray{card("m4")}}},
        QJsonObject{{"kind", "recommendation"}, {"rowType", "topByActor"}, {"param", "Ada"},
                    {"items", QJsonArray{card("m5")}}},
    };
    server().route("GET", "/api/federation/cabin/api/home", Reply::json(QJsonObject{{"sections", sections}}));
    LinkedServerScreenState state;
    state.setLinked(cabin());
    // Started twice in a row: the single request checked below shows that the second call doesn't
    // load again.
    state.start();
    state.start();
    QVERIFY(until([&] { return !state.rows().isEmpty() && !state.busy(); }));
    QStringList titles;
    for (const QVariant &row : state.rowList())
        titles.append(row.toMap().value("title").toString());
    // The titles are made on the client from the kind. The "recent" section has no title of its
    // own to fill in, so "New in " ends in a blank, and topByActor puts its param after "With".
    QCOMPARE(titles, (QStringList{"New in ", "Continue watching", "With Ada"}));
    QCOMPARE(requestLines(server().requests()), QStringList{"GET /api/federation/cabin/api/home"});
    QCOMPARE(state.line(), u"Cabin shares these libraries with you. They play from there, through your own server."_s);
}

void TestProfiles::chipsSwitchWithoutRequests()
{
    // An empty home is enough here, since chips and tiles are built from the linked server's
    // libraries.
    server().route("GET", "/api/federation/cabin/api/home", Reply::json(QJsonObject{{"sections", QJsonArray()}}));
    LinkedServerScreenState state;
    state.setLinked(cabin());
    state.start();
    QVERIFY(until([&] { return server().requests().size() == 1 && !state.busy(); }));
    QStringList names;
    for (const QVariant &tile : state.tiles())
        names.append(tile.toMap().value("name").toString() + " " + tile.toMap().value("count").toString());
    // Music and the hidden library have no tile. The count picks the form of the word: "1 title"
    // but "0 titles".
    QCOMPARE(names, (QStringList{"Films 1 title", "Shows 0 titles"}));

    // Selecting the same library twice keeps it selected; the chip isn't a toggle.
    state.select(u"shows"_s);
    state.select(u"shows"_s);
    // The key is put together from the server's id and the library's id, so equal library ids on
    // two servers don't clash.
    QCOMPARE(state.libraryKey(), u"linked-cabin-shows"_s);
    QCOMPARE(state.chips().at(2).toMap().value("selected").toBool(), true);
    state.select(u"songs"_s); // music is not browsable here
    QCOMPARE(state.libraryKey(), u"linked-cabin-shows"_s);
    // Clears the choice, which selects the first chip, the one for the server itself.
    state.select(QString());
    QVERIFY(!state.selected());
    QCOMPARE(state.chips().at(0).toMap().value("selected").toBool(), true);
    QVERIFY(m_answers.waitIdle());
    // The one request is the home from the start; switching between chips added none.
    QCOMPARE(server().requests().size(), 1);
}

// A card from a linked server has to be opened through that server's path. Its id may mean another
// title, or none, on the viewer's own server.
void TestProfiles::aRowsCardOpensOnTheLinkedServer()
{
    server().route("GET", "/api/federation/cabin/api/home",
                   Reply::json(QJsonObject{{"sections", QJsonArray{QJsonObject{{"kind", "recent"},
                                                                               {"items", QJsonArray{card("m1")}}}}}}));
    server().route("GET", "/api/federation/cabin/api/items/m1",
                   Reply::json(QJsonObject{{"item", card("m1")}}));
    // Declared before the state, so it outlives it.
    QQuickItem root;
    LinkedServerScreenState state(&root);
    state.setLinked(cabin());
    // Puts the page's scope on the root item. open() below gets this same item as the place the
    // card was opened from, which is how the request finds its way to the linked server.
    ApiScope::set(&root, state.scope());
    state.start();
    QVERIFY(until([&] { return !state.rows().isEmpty(); }));
    state.open(state.rowList().first().toMap().value("items").toList().first(), &root);
    // At least one request, as opening may ask for the item more than once; what counts is that
    // none goes to the plain path checked next.
    QVERIFY(until([&] { return server().count("GET", "/api/federation/cabin/api/items/m1") >= 1; }));
    QCOMPARE(server().count("GET", "/api/items/m1"), 0);
}

// --- the views -----------------------------------------------------------------

void TestProfiles::viewsBuild()
{
    // The views load by themselves when they are shown, so all routes have to stand before the
    // first page is built.
    server().route("GET", "/api/profiles", Reply::json(QJsonObject{{"profiles", profilesOf(2)}}));
    server().route("GET", "/api/profiles/p1/screen-time",
                   Reply::json(schedule(QJsonObject{{"bedtimeFrom", "20:00"}})));
    server().route("GET", "/api/federation/cabin/api/home", Reply::json(QJsonObject{{"sections", QJsonArray()}}));
    ProfileSummary kid;
    kid.id = u"p1"_s;
    kid.name = u"Mia"_s;
    // One entry per page to show. The linked server page comes twice because its first focus
    // depends on standalone: the server's chip there, the first tile otherwise.
    const struct
    {
        const char *file;
        QVariantMap properties;
        const char *shown;   // an item that stands once the page loaded
        const char *focused; // the item that has the initial focus
    } pages[] = {
        {"ManageProfilesScreen.qml", {}, "profileCard1", "profileOpen0"},
        {"ScreenTimeScreen.qml", {{"profile", QVariant::fromValue(kid)}}, "noBedtimeTonight",
         "screenTimeRow-weekdayLimitMinutes"},
        // Standalone, no tile takes the focus: the server's chip does.
        {"LinkedServerScreen.qml", {{"linked", QVariant::fromValue(cabin())}, {"standalone", true}}, "linkedTile1",
         "linkedChip-"},
        {"LinkedServerScreen.qml", {{"linked", QVariant::fromValue(cabin())}}, "linkedTile1", "linkedTile0"},
    };
    for (const auto &page : pages) {
        // Declared before the item, so in each round the item is destroyed first and then its
        // window.
        std::unique_ptr<QQuickWindow> window;
        auto item = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/"_s + QString::fromLatin1(page.file)), page.properties,
                                        window);
        QVERIFY2(item, page.file);
        // Existing isn't enough: an item can be found while it is hidden or still has no width, so
        // the wait covers all three.
        QVERIFY2(until([&] {
                     QQuickItem *shown = fixtures::findItem(item.get(), QString::fromLatin1(page.shown));
                     // Shown, and as wide as its content needs.
                     return shown && shown->isVisible() && shown->width() >= 100;
                 }),
                 page.file);
        // Polled because the focus can settle after the page has loaded. On failure the name of
        // the item that should have had it is printed.
        QVERIFY2(until([&] {
                     const QQuickItem *focus = window->activeFocusItem();
                     return focus && focus->objectName() == QString::fromLatin1(page.focused);
                 }),
                 page.focused);
    }
}

void TestProfiles::rightFromACardReachesItsButtons()
{
    // The buttons stand inside the card's area; Right from the card goes to
    // the first of them and Left from there back to the card.
    server().route("GET", "/api/profiles", Reply::json(QJsonObject{{"profiles", profilesOf(2)}}));
    std::unique_ptr<QQuickWindow> window;
    auto item = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/ManageProfilesScreen.qml"_s), {}, window);
    QVERIFY(item);
    // Gives an empty name when nothing has the focus, so a lost focus fails the comparison instead
    // of crashing the test.
    const auto focused = [&] {
        const QQuickItem *focus = window->activeFocusItem();
        return focus ? focus->objectName() : QString();
    };
    // The cards exist only after the list has loaded, so the second card is awaited before it gets
    // the focus.
    QVERIFY(until([&] { return fixtures::findItem(item.get(), u"profileOpen1"_s) != nullptr; }));
    // Sets a known starting point, because the page puts its first focus on the card of p0.
    fixtures::findItem(item.get(), u"profileOpen1"_s)->forceActiveFocus();
    QTest::keyClick(window.get(), Qt::Key_Right);
    QCOMPARE(focused(), u"profilePin"_s);
    QTest::keyClick(window.get(), Qt::Key_Left);
    QCOMPARE(focused(), u"profileOpen1"_s);
}

ORVELO_TEST_MAIN(TestProfiles)
#include "test_profiles.moc"
