// The settings catalogue: which categories and rows a session offers,
// their summaries in both languages, the search of the narrow layout, the
// profile menu and the profile's own settings pages against the fake
// server.
#include "test_program.h"
#include "core/nav/dialog_service.h"
#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/session/player_settings.h"
#include "core/session/session.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "settings/myprofile/profile_menu.h"
#include "settings/myprofile/profile_page_state.h"
#include "settings/categories/settings_catalogue.h"
#include "settings/categories/settings_screen_state.h"
#include "page_test_bed.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::Reply;
using fixtures::SessionStart;
using SettingsScreen::Category;

namespace {

// The id picks the name: "p0" is Anna, which profileMenu() expects as the heading of the menu, and
// each other id is Kim. "isKids" is written only when true, so an ordinary profile lacks the key
// instead of carrying false.
QJsonObject profileJson(const QString &id, bool isMain, bool kids = false)
{
    QJsonObject profile{{"id", id}, {"name", id == "p0"_L1 ? u"Anna"_s : u"Kim"_s}, {"isMain", isMain}};
    if (kids)
        profile.insert("isKids", true);
    return profile;
}

// An account whose current profile is `current`, with `count` profiles.
QJsonObject account(const QJsonObject &current, int count, const QString &role = u"User"_s)
{
    // The current profile comes first and counts towards `count`, so a count of 1 yields that
    // profile alone.
    QJsonArray profiles{current};
    // Starts at 1 because the current profile is already in. A count of 2 adds just "p11"; the
    // offset of 10 keeps the added ids apart from "p0".
    for (int i = 1; i < count; ++i)
        profiles.append(profileJson(u"p%1"_s.arg(i + 10), false));
    return {{"id", "u1"}, {"username", "anna"}, {"role", role}, {"profile", current}, {"profiles", profiles}};
}

// Keeps the order of the categories, so a comparison with an expected list checks their sequence
// as well as their presence.
QStringList ids(const QList<Category> &categories)
{
    QStringList list;
    for (const Category &category : categories)
        list.append(category.id);
    return list;
}

// The pointer refers into the list passed in, so that list has to outlive it; the tests keep their
// lists in named variables for this. Gives nullptr when no category has the id.
const Category *find(const QList<Category> &categories, const QString &id)
{
    for (const Category &category : categories) {
        if (category.id == id)
            return &category;
    }
    return nullptr;
}

// Takes the result of find() directly, null included. A missing category and one without actions
// both give an empty list; the comparison of the category ids in catalogue() tells the two apart.
QStringList actionIds(const Category *category)
{
    QStringList list;
    if (category) {
        for (const SettingsScreen::Action &action : category->actions)
            list.append(action.id);
    }
    return list;
}

// The titles of the categories in the groups that the narrow layout shows.
QStringList shownTitles(const SettingsScreenState &state)
{
    // Collects the "id" of each category, not its visible title, so the expected lists in
    // search_data() hold for both languages.
    QStringList titles;
    // Each group is a map with its categories as a nested list. The result is flat, in group
    // order, so the borders between groups are lost here; search() checks the group titles
    // separately.
    for (const QVariant &group : state.groups()) {
        for (const QVariant &category : group.toMap().value(u"categories"_s).toList())
            titles.append(category.toMap().value(u"id"_s).toString());
    }
    return titles;
}

} // namespace

// Qt Test runs each private slot as a test, feeding it the rows of the slot with the same name
// plus "_data", if there is one. The tests build their own session or page bed per row, but share
// the language and the message bar, which are process-wide; cleanup() resets those two.
class TestSettingsCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void catalogue_data();
    void catalogue();
    void summaries_data();
    void summaries();
    void search_data();
    void search();

    void profileMenu_data();
    void profileMenu();
    void profileMenuOfAClosedOpener();

    void profilePageDefaults();
    void choiceSendsItsValue();
    void controlWritesItsKey_data();
    void controlWritesItsKey();
    void switchWhileUnreachableStays();
};

// Runs after each row, also after a failed one. A failing QCOMPARE returns from the test at once,
// so a reset at the end of a test function would be skipped.
void TestSettingsCatalogue::cleanup()
{
    // search() and profilePageDefaults() switch to Dutch, while other tests, such as
    // profileMenu(), compare English texts without setting a language first.
    LTexts::instance().setLocale(u"en"_s);
    MessageBar::instance().dismiss();
}

// "ids" is the full ordered list of categories; "profileRows" and "deviceRows" are the actions
// inside "profiles" and "devices". The summaries are compared only when their category exists, so
// the empty strings of the signed-out rows are mere fillers.
void TestSettingsCatalogue::catalogue_data()
{
    // The enum travels as an int and is cast back in catalogue().
    QTest::addColumn<int>("start"); // SessionStart
    QTest::addColumn<QJsonObject>("account");
    QTest::addColumn<bool>("badFormat");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("profileRows");
    QTest::addColumn<QStringList>("deviceRows");
    QTest::addColumn<QString>("devicesSummary");
    QTest::addColumn<QString>("profilesSummaryEn");
    QTest::addColumn<QString>("profilesSummaryNl");

    const QStringList signedOut{u"appearance"_s, u"sound"_s, u"subtitleLook"_s, u"updates"_s, u"info"_s};
    // An empty object means no account of the row's own: catalogue() then leaves the account in
    // the options untouched.
    const QJsonObject none;
    QTest::newRow("signed out") << int(SessionStart::None) << none << false << signedOut << QStringList()
                                << QStringList() << QString() << QString() << QString();
    // The one row that expects "video": it appears between "appearance" and "sound" once the
    // player has remembered a codec it can't play.
    QTest::newRow("signed out, a bad format")
        << int(SessionStart::None) << none << true
        << QStringList{u"appearance"_s, u"video"_s, u"sound"_s, u"subtitleLook"_s, u"updates"_s, u"info"_s}
        << QStringList() << QStringList() << QString() << QString() << QString();
    // Having an Api without being signed in adds "connection" and nothing else to the signed-out
    // list.
    QTest::newRow("signed out with an Api")
        << int(SessionStart::SignedOut) << none << false
        << QStringList{u"appearance"_s, u"sound"_s, u"subtitleLook"_s, u"connection"_s, u"updates"_s, u"info"_s}
        << QStringList() << QStringList() << QString() << QString() << QString();

    // The base list for an attached session; the rows below take entries away from it or add to
    // it.
    const QStringList signedIn{u"appearance"_s, u"sound"_s,         u"subtitleLook"_s, u"connection"_s,
                               u"languages"_s,  u"playback"_s,      u"notifications"_s, u"home"_s,
                               u"profiles"_s,   u"devices"_s,       u"updates"_s,      u"info"_s};
    QStringList kids = signedIn;
    kids.removeAll(u"profiles"_s);
    // The kids profile outweighs the administrator role: neither "profiles" nor "admin" is
    // expected, and "devices" loses "approveCode". The empty devices summary is really compared
    // here, because that category is present.
    QTest::newRow("a kids profile of an administrator")
        << int(SessionStart::Attached) << account(profileJson(u"p0"_s, false, true), 1, u"Admin"_s) << false << kids
        << QStringList() << QStringList{u"devices"_s} << QString() << QString() << QString();
    // With a single profile there is nothing to switch to, so "switchProfile" is absent and the
    // summary uses the singular. "admin" is appended to a copy, since the base list is used again
    // by the next rows.
    QTest::newRow("an administrator's main profile")
        << int(SessionStart::Attached) << account(profileJson(u"p0"_s, true), 1, u"Admin"_s) << false
        << (QStringList(signedIn) << u"admin"_s) << QStringList{u"manageProfiles"_s, u"changePassword"_s}
        << QStringList{u"devices"_s, u"approveCode"_s} << u"Quick Connect"_s
        << u"1 profile \u00B7 Change password"_s << u"1 profiel \u00B7 Wachtwoord wijzigen"_s;
    // The second profile brings "switchProfile", placed between the two other actions, and the
    // plural in the summary. Without the Admin role, "admin" is gone from the categories.
    QTest::newRow("two profiles")
        << int(SessionStart::Attached) << account(profileJson(u"p0"_s, true), 2) << false << signedIn
        << QStringList{u"manageProfiles"_s, u"switchProfile"_s, u"changePassword"_s}
        << QStringList{u"devices"_s, u"approveCode"_s} << u"Quick Connect"_s
        << u"2 profiles \u00B7 Change password"_s << u"2 profielen \u00B7 Wachtwoord wijzigen"_s;
    // Only the main profile may change the password: both the action and its part of the summary
    // disappear, leaving just the number of profiles.
    QTest::newRow("not the main profile")
        << int(SessionStart::Attached) << account(profileJson(u"p0"_s, false), 2) << false << signedIn
        << QStringList{u"manageProfiles"_s, u"switchProfile"_s} << QStringList{u"devices"_s, u"approveCode"_s}
        << u"Quick Connect"_s << u"2 profiles"_s << u"2 profielen"_s;
    // An age limit also takes away "manageProfiles", so compared with the row above only
    // "switchProfile" is left. The summary still counts both profiles.
    QJsonObject limited = profileJson(u"p0"_s, false);
    limited.insert("maxAge", 12);
    QTest::newRow("an age-limited profile")
        << int(SessionStart::Attached) << account(limited, 2) << false << signedIn
        << QStringList{u"switchProfile"_s} << QStringList{u"devices"_s, u"approveCode"_s} << u"Quick Connect"_s
        << u"2 profiles"_s << u"2 profielen"_s;
}

void TestSettingsCatalogue::catalogue()
{
    QFETCH(int, start);
    QFETCH(QJsonObject, account);
    QFETCH(bool, badFormat);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, profileRows);
    QFETCH(QStringList, deviceRows);
    QFETCH(QString, devicesSummary);
    QFETCH(QString, profilesSummaryEn);
    QFETCH(QString, profilesSummaryNl);

    fixtures::SessionOptions options;
    options.start = SessionStart(start);
    if (!account.isEmpty())
        options.account = account;
    fixtures::SignedInSession fixture(options);
    Session &session = fixture.session();
    // Has to happen before categories() is called, because that returns a plain list built from
    // the session as it is at that moment.
    if (badFormat)
        session.player()->rememberBadCodec(u"hevc"_s);

    const QList<Category> en = SettingsScreen::categories(L::lookupL(u"en"_s), session);
    // The `::` is needed because QFETCH declares a local `ids` that hides the helper. This check
    // also guards the end of the function: a mismatch returns here, and each expected list
    // contains "appearance" and "sound", so the unchecked find() calls below have an entry to
    // point at.
    QCOMPARE(::ids(en), ids);
    QCOMPARE(actionIds(find(en, u"profiles"_s)), profileRows);
    QCOMPARE(actionIds(find(en, u"devices"_s)), deviceRows);
    if (const Category *devices = find(en, u"devices"_s))
        QCOMPARE(devices->summary, devicesSummary);
    if (const Category *profiles = find(en, u"profiles"_s)) {
        QCOMPARE(profiles->summary, profilesSummaryEn);
        // The language is passed in as a table, so the same session can be listed in Dutch without
        // changing the language of the application.
        const QList<Category> nl = SettingsScreen::categories(L::lookupL(u"nl"_s), session);
        QCOMPARE(find(nl, u"profiles"_s)->summary, profilesSummaryNl);
    }
    // Reached with a category only in the row with the bad format.
    if (const Category *video = find(en, u"video"_s))
        QCOMPARE(video->summary, u"Converted by the server"_s);
    // Appearance: the profile's badge while signed in, the device's while
    // signed out; every other device category the device's.
    QCOMPARE(find(en, u"appearance"_s)->scope,
             session.me() ? SettingsScreen::Scope::Profile : SettingsScreen::Scope::Device);
    QCOMPARE(find(en, u"sound"_s)->scope, SettingsScreen::Scope::Device);
}

void TestSettingsCatalogue::summaries_data()
{
    // "prefs" holds only what differs from the default account, and "delay" is the audio delay in
    // milliseconds, which is set on the player and not in the account.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("delay");
    QTest::addColumn<QJsonObject>("prefs");
    QTest::addColumn<QString>("sound");
    QTest::addColumn<QString>("playback");
    QTest::addColumn<QString>("languages");
    QTest::addColumn<QString>("notifications");

    const QString dot = u" \u00B7 "_s;
    // A delay of 0 adds no part to the sound summary.
    QTest::newRow("defaults") << u"en"_s << 0 << QJsonObject() << u"HDMI (also ARC/eARC) \u00B7 Automatic"_s
                              << u"Play the next episode automatically"_s
                              << u"Original language \u00B7 Subtitles English"_s
                              << u"In the app on \u00B7 email off"_s;
    // A positive delay is written with its sign, "+40 ms". Playing the next episode is on by
    // default, so turning on the skipping of intros adds a second part to the playback summary
    // instead of replacing the first.
    QTest::newRow("a later sound, both switches on")
        << u"en"_s << 40 << QJsonObject{{"autoSkipIntro", true}, {"notifyEmail", true}, {"notifyInApp", false}}
        << u"HDMI (also ARC/eARC) \u00B7 Automatic \u00B7 +40 ms"_s
        << u"Play the next episode automatically \u00B7 Skip intros automatically"_s
        << u"Original language \u00B7 Subtitles English"_s << u"In the app off \u00B7 email on"_s;
    // Skipping intros is off by default, so with the next episode off as well no part remains and
    // the summary falls back to "off".
    QTest::newRow("an earlier sound, playback off")
        << u"en"_s << -120 << QJsonObject{{"autoplayNext", false}} << u"HDMI (also ARC/eARC) \u00B7 Automatic \u00B7 -120 ms"_s
        << u"off"_s << u"Original language \u00B7 Subtitles English"_s << u"In the app on \u00B7 email off"_s;
    // "sv" is not among the languages the settings offer, so the bare code is shown. "none" is a
    // known choice and does get a name.
    QTest::newRow("Dutch, playback off, an unknown language")
        << u"nl"_s << 0
        << QJsonObject{{"autoplayNext", false}, {"preferredAudioLanguage", "sv"}, {"preferredSubtitleLanguage", "none"}}
        << u"HDMI (ook ARC/eARC) \u00B7 Automatisch"_s << u"uit"_s << u"sv \u00B7 Ondertitels Geen"_s
        << u"In de app aan \u00B7 e-mail uit"_s;
    // A null stays in the JSON object as a value, so the keys are present here. They must still
    // read as if absent: the next episode counts as on and the audio language as the original one.
    QTest::newRow("null values are the defaults")
        << u"nl"_s << 0 << QJsonObject{{"autoplayNext", QJsonValue::Null}, {"preferredAudioLanguage", QJsonValue::Null}}
        << u"HDMI (ook ARC/eARC) \u00B7 Automatisch"_s << u"Volgende aflevering automatisch afspelen"_s
        << u"Originele taal \u00B7 Ondertitels Engels"_s << u"In de app aan \u00B7 e-mail uit"_s;
}

void TestSettingsCatalogue::summaries()
{
    QFETCH(QString, locale);
    QFETCH(int, delay);
    QFETCH(QJsonObject, prefs);
    QFETCH(QString, sound);
    QFETCH(QString, playback);
    QFETCH(QString, languages);
    QFETCH(QString, notifications);

    fixtures::SessionOptions options;
    options.start = SessionStart::Attached;
    QJsonObject me = fixtures::defaultAccount();
    // insert() replaces a key that the default account already has, so a row overrides single
    // preferences and keeps the rest.
    for (auto it = prefs.begin(); it != prefs.end(); ++it)
        me.insert(it.key(), it.value());
    options.account = me;
    fixtures::SignedInSession fixture(options);
    fixture.session().player()->setAudioDelayMs(delay);

    const QList<Category> list = SettingsScreen::categories(L::lookupL(locale), fixture.session());
    QCOMPARE(find(list, u"sound"_s)->summary, sound);
    QCOMPARE(find(list, u"playback"_s)->summary, playback);
    QCOMPARE(find(list, u"languages"_s)->summary, languages);
    QCOMPARE(find(list, u"notifications"_s)->summary, notifications);
}

void TestSettingsCatalogue::search_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("shown"); // ids; empty: see below
    QTest::addColumn<bool>("searching");
    QTest::addColumn<QString>("noMatch");

    // The query is trimmed and matched without regard to case.
    QTest::newRow("blanks around a keyword") << u"en"_s << u"  hdmi  "_s << QStringList{u"sound"_s} << true << QString();
    QTest::newRow("email") << u"en"_s << u"email"_s << QStringList{u"notifications"_s} << true << QString();
    // "Email" has to match in Dutch too, although the Dutch summary spells it "e-mail".
    QTest::newRow("email in Dutch") << u"nl"_s << u"Email"_s << QStringList{u"notifications"_s} << true << QString();
    QTest::newRow("a title in upper case") << u"en"_s << u"SOUND"_s << QStringList{u"sound"_s} << true << QString();
    // The message quotes the trimmed query, so " zzz " becomes "zzz". The Dutch row below shows
    // that the case is kept as typed, "Zzz".
    QTest::newRow("nothing matches") << u"en"_s << u" zzz "_s << QStringList() << true << u"No setting matches \"zzz\""_s;
    QTest::newRow("nothing matches in Dutch")
        << u"nl"_s << u"Zzz"_s << QStringList() << true << u"Geen instelling gevonden voor \"Zzz\""_s;
    // A query of blanks trims to nothing and counts as no query at all: the complete list is shown
    // and searching() stays false.
    QTest::newRow("blanks only") << u"en"_s << u"   "_s
                                 << QStringList{u"appearance"_s, u"sound"_s, u"subtitleLook"_s, u"connection"_s,
                                                u"languages"_s, u"playback"_s, u"notifications"_s, u"home"_s,
                                                u"profiles"_s, u"devices"_s, u"updates"_s, u"info"_s}
                                 << false << QString();
}

void TestSettingsCatalogue::search()
{
    QFETCH(QString, locale);
    QFETCH(QString, query);
    QFETCH(QStringList, shown);
    QFETCH(bool, searching);
    QFETCH(QString, noMatch);

    // SettingsScreenState is created without arguments, so the session it lists has to be in place
    // beforehand.
    fixtures::PageTestBed bed;
    LTexts::instance().setLocale(locale);
    SettingsScreenState state;
    state.setQuery(query);
    QCOMPARE(shownTitles(state), shown);
    // The sign-out rows and the clear button stand only without a query.
    QCOMPARE(state.searching(), searching);
    QCOMPARE(state.noMatch(), noMatch);
    // Only the "blanks only" row gets here, and it runs in English, so the group titles can be
    // written out as literals.
    if (!searching) {
        QStringList titles;
        for (const QVariant &group : state.groups())
            titles.append(group.toMap().value(u"title"_s).toString());
        // The parentheses around the list keep the preprocessor from reading its commas as
        // separators between macro arguments.
        QCOMPARE(titles, (QStringList{u"This device"_s, u"My profile"_s, u"Account"_s, u"App"_s}));
    }
}

void TestSettingsCatalogue::profileMenu_data()
{
    QTest::addColumn<int>("profiles");
    QTest::addColumn<QString>("first");   // the entry with the focus
    // The answer is the index of the chosen entry, and it depends on the number of profiles:
    // "Switch profile" stands in front only when there are several, which moves the others down by
    // one.
    QTest::addColumn<QVariant>("answer"); // invalid: dismissed
    QTest::addColumn<int>("stage");       // afterwards

    QTest::newRow("one profile, dismissed") << 1 << u"Profile settings"_s << QVariant() << int(Stage::Ready);
    QTest::newRow("two profiles, dismissed") << 2 << u"Switch profile"_s << QVariant() << int(Stage::Ready);
    // Index 0 is "Switch profile" because this row has two profiles.
    QTest::newRow("switch profile") << 2 << u"Switch profile"_s << QVariant(0) << int(Stage::Profiles);
    // With one profile the entries are "Profile settings", "Join a watch party", "Year in review"
    // and "Sign out", so index 3 signs out. profileMenu() accepts exactly one dialog request,
    // which rules out a confirmation in between.
    QTest::newRow("sign out asks nothing") << 1 << u"Profile settings"_s << QVariant(3) << int(Stage::Login);
}

void TestSettingsCatalogue::profileMenu()
{
    QFETCH(int, profiles);
    QFETCH(QString, first);
    QFETCH(QVariant, answer);
    QFETCH(int, stage);

    fixtures::SessionOptions options;
    options.start = SessionStart::Attached;
    options.instance = true;
    options.account = account(profileJson(u"p0"_s, true), profiles);
    fixtures::PageTestBed bed(options);
    fixtures::ScriptedDialogs dialogs;
    // Queued before the menu opens, because the wait below ends only after the dialog has been
    // answered.
    dialogs.answerNext(answer);
    ProfileMenu menu;
    fixtures::wait(openProfileMenu(&menu));

    QCOMPARE(dialogs.requests().size(), 1);
    const QVariantMap args = dialogs.last().args;
    // Headed by the profile (its avatar and name) instead of a title.
    QCOMPARE(args.value(u"title"_s).toString(), QString());
    QCOMPARE(args.value(u"profile"_s).toMap().value(u"name"_s).toString(), u"Anna"_s);
    // The entries for a single profile; a second profile puts one more in front.
    QStringList entries{u"Profile settings"_s, u"Join a watch party"_s, u"Year in review"_s, u"Sign out"_s};
    if (profiles > 1)
        entries.prepend(u"Switch profile"_s);
    // The options are compared as a whole, so their order counts too: it decides which index means
    // which entry.
    QCOMPARE(args.value(u"options"_s).toStringList(), entries);
    // A divider before "Sign out".
    QCOMPARE(args.value(u"dividerBefore"_s).toInt(), entries.size() - 1);
    QCOMPARE(entries.first(), first);
    // No entry is marked: the first has the focus.
    QVERIFY(!args.contains(u"current"_s) || args.value(u"current"_s).toInt() < 0);
    // Hints run parallel to the options. This one belongs to "Profile settings", at index 1 when
    // "Switch profile" precedes it and at 0 otherwise.
    QCOMPARE(args.value(u"hints"_s).toStringList().at(profiles > 1 ? 1 : 0),
             u"Audio language, subtitle language and how subtitles look"_s);
    // Lets work still pending after the choice finish before the stage is read. The depth of 0
    // then shows that none of these answers left a page open on the navigator.
    fixtures::settle();
    QCOMPARE(int(bed.session().session().stage()), stage);
    QCOMPARE(Navigator::instance()->depth(), 0);
}

void TestSettingsCatalogue::profileMenuOfAClosedOpener()
{
    // The object that opened the menu goes away while the dialog is still open; an answer that
    // arrives afterwards must not act on the session. No answer is queued here, so the dialog
    // stays open until finish().
    fixtures::PageTestBed bed;
    fixtures::ScriptedDialogs dialogs;
    auto menu = std::make_unique<ProfileMenu>();
    menu->open();
    // open() does not wait for the dialog. Without this check the menu could be destroyed before
    // it had asked anything, and the test would prove nothing.
    QTRY_COMPARE(dialogs.requests().size(), 1);
    menu.reset();
    dialogs.finish(3); // "Sign out"
    // Gives a late sign-out the chance to happen; without it the two checks below could pass
    // simply by being too early.
    fixtures::settle();
    QCOMPARE(bed.session().session().stage(), Stage::Ready);
    QCOMPARE(bed.server().count(u"POST"_s, u"/api/auth/device/logout"_s), 0);
}

void TestSettingsCatalogue::profilePageDefaults()
{
    fixtures::PageTestBed bed;
    ProfilePageState state;
    const QVariantMap values = state.values();
    // The whole map is compared, so a preference added to values() or dropped from it fails the
    // test just as a changed default does.
    const QVariantMap expected{{u"preferredAudioLanguage"_s, u"original"_s},
                               {u"fallbackAudioLanguage"_s, u"original"_s},
                               {u"askAudioLanguage"_s, false},
                               {u"subtitleMode"_s, u"ForeignAudioOnly"_s},
                               {u"preferredSubtitleLanguage"_s, u"en"_s},
                               {u"fallbackSubtitleLanguage"_s, u"none"_s},
                               {u"autoplayNext"_s, true},
                               {u"autoSkipIntro"_s, false},
                               {u"notifyInApp"_s, true},
                               {u"notifyEmail"_s, false}};
    QCOMPARE(values, expected);
    QVERIFY(state.isMain());

    // The options: audio "original" first, no "none"; the subtitle
    // language neither; the second subtitle language "none" first.
    const auto valuesOf = [](const QVariantList &options) {
        // Reduces the options to their stored values, which do not depend on the language, unlike
        // the labels.
        QStringList list;
        for (const QVariant &option : options)
            list.append(option.toMap().value(u"value"_s).toString());
        return list;
    };
    const QStringList languages{u"nl"_s, u"en"_s, u"de"_s, u"fr"_s, u"es"_s, u"it"_s, u"ja"_s};
    // The first flag puts "original" in front and the second "none"; with both off, only the
    // languages themselves are left.
    QCOMPARE(valuesOf(state.languageOptions(true, false)), QStringList{u"original"_s} + languages);
    QCOMPARE(valuesOf(state.languageOptions(false, false)), languages);
    QCOMPARE(valuesOf(state.languageOptions(false, true)), QStringList{u"none"_s} + languages);
    // Index 2 is "de" in the list above.
    QCOMPARE(state.languageOptions(false, false).at(2).toMap().value(u"label"_s).toString(), u"German"_s);
    // The same state object is asked again after the switch, so the labels must be looked up on
    // each call and not kept from its creation.
    LTexts::instance().setLocale(u"nl"_s);
    QCOMPARE(state.languageOptions(false, false).at(2).toMap().value(u"label"_s).toString(), u"Duits"_s);
    // The language is still Dutch here, yet the values of the modes stay the same, because they
    // are what is sent to the server.
    QCOMPARE(valuesOf(state.subtitleModes()),
             (QStringList{u"Off"_s, u"ForeignAudioOnly"_s, u"Always"_s, u"ForcedOnly"_s}));
}

void TestSettingsCatalogue::choiceSendsItsValue()
{
    fixtures::PageTestBed bed;
    // The server answers with a whole account, not just the changed preference, so the reply is
    // the default account with this one key replaced.
    QJsonObject changed = fixtures::defaultAccount();
    changed.insert("preferredAudioLanguage", "de");
    bed.server().route(u"PUT"_s, u"/api/auth/me/preferences"_s, Reply::json(changed));
    ProfilePageState state;
    // Connected before the save, so that no early signal is missed.
    QSignalSpy spy(&state, &ProfilePageState::changed);
    state.savePreference(u"preferredAudioLanguage"_s, u"de"_s);
    // savePreference() returns before the request has reached the server, hence the polling check.
    QTRY_COMPARE(bed.server().count(u"PUT"_s, u"/api/auth/me/preferences"_s), 1);
    // The body names only the changed key; the other preferences are not sent along.
    QCOMPARE(bed.server().last().body, QByteArray(R"({"preferredAudioLanguage":"de"})"));
    QTRY_COMPARE(state.values().value(u"preferredAudioLanguage"_s).toString(), u"de"_s);
    // At least one signal is required, and further ones are allowed.
    QVERIFY(spy.size() >= 1);
}

void TestSettingsCatalogue::controlWritesItsKey_data()
{
    // "page" is the name of the QML file without its extension, and "body" the exact request
    // expected.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control"); // its objectName
    QTest::addColumn<QVariant>("value");  // a bool toggles a switch, else a choice picks it
    QTest::addColumn<QByteArray>("body");

    // Builds the row's name from page and control, for example "Languages audioLanguage", so a
    // failure names the control at once.
    const auto row = [](const char *page, const char *control, const QVariant &value, const char *body) {
        QTest::addRow("%s %s", page, control) << QString::fromLatin1(page) << QString::fromLatin1(control) << value
                                               << QByteArray(body);
    };
    // The control's name need not be the key it writes: "audioLanguage" writes
    // "preferredAudioLanguage" and "secondAudioLanguage" writes "fallbackAudioLanguage".
    row("Languages", "audioLanguage", u"de"_s, R"({"preferredAudioLanguage":"de"})");
    row("Languages", "secondAudioLanguage", u"fr"_s, R"({"fallbackAudioLanguage":"fr"})");
    row("Languages", "askAudioLanguage", true, R"({"askAudioLanguage":true})");
    row("Languages", "subtitleMode", u"Always"_s, R"({"subtitleMode":"Always"})");
    row("Languages", "subtitleLanguage", u"nl"_s, R"({"preferredSubtitleLanguage":"nl"})");
    // "none" is already the default for this key, and the choice must be sent all the same.
    row("Languages", "secondSubtitleLanguage", u"none"_s, R"({"fallbackSubtitleLanguage":"none"})");
    // The switches are each set to the opposite of their default.
    row("Playback", "autoplayNext", false, R"({"autoplayNext":false})");
    row("Playback", "autoSkipIntro", true, R"({"autoSkipIntro":true})");
    row("Notifications", "notifyInApp", false, R"({"notifyInApp":false})");
    row("Notifications", "notifyEmail", true, R"({"notifyEmail":true})");
}

void TestSettingsCatalogue::controlWritesItsKey()
{
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, body);

    fixtures::PageTestBed bed;
    // The reply is the unchanged default account, since this test looks only at what the control
    // sends.
    bed.server().route(u"PUT"_s, u"/api/auth/me/preferences"_s, Reply::json(fixtures::defaultAccount()));
    // Declared before `root` so that it is destroyed after it: the page goes first, while its
    // window still exists.
    std::unique_ptr<QQuickWindow> window;
    auto root = bed.showInWindow(QUrl(u"qrc:/Orvelo/"_s + page + u".qml"_s), {}, window);
    QVERIFY(root);
    QQuickItem *item = fixtures::findItem(root.get(), control);
    QVERIFY(item);
    // Calls the control's own signal by name, as if the user had operated it, without simulating a
    // mouse. invokeMethod() returns false when the item has no such signal with that argument, so
    // a renamed or changed signal fails here and not in the timeout below.
    if (value.typeId() == QMetaType::Bool)
        QVERIFY(QMetaObject::invokeMethod(item, "toggled", Q_ARG(bool, value.toBool())));
    else
        QVERIFY(QMetaObject::invokeMethod(item, "picked", Q_ARG(QVariant, value)));
    // Exactly one request: a control that wrote its value twice would be caught only if both had
    // arrived by now, while one that writes nothing runs into the timeout.
    QTRY_COMPARE(bed.server().count(u"PUT"_s, u"/api/auth/me/preferences"_s), 1);
    QCOMPARE(bed.server().last().body, body);
}

void TestSettingsCatalogue::switchWhileUnreachableStays()
{
    fixtures::PageTestBed bed;
    QObject barHost;
    // The message bar outlives this test while `barHost` is a local object, so it is taken off
    // again at the end.
    MessageBar::instance().addHost(&barHost);
    const std::shared_ptr<Api> api = bed.session().api();
    // Points the session's Api at a local port where no server is expected, so the save fails at
    // the network level and not with an answer from the fake server.
    api->setBase(u"http://127.0.0.1:1"_s);
    ProfilePageState state;
    state.savePreference(u"notifyEmail"_s, true);
    // Allows far more than the usual five seconds, as a failing connection can take long to be
    // reported.
    QTRY_VERIFY_WITH_TIMEOUT(MessageBar::instance().shown(), 20000);
    // The expected text comes from the same lookup the application uses, so the test checks the
    // kind of error and not its wording.
    QCOMPARE(MessageBar::instance().text(), errorText(L::of(), u"network"_s));
    // The switch was to be turned on, but after the failure it must show the stored value again,
    // which is off by default.
    QCOMPARE(state.values().value(u"notifyEmail"_s).toBool(), false);
    // Restores the address of the fake server before the bed is torn down.
    api->setBase(bed.server().baseUrl().toString());
    MessageBar::instance().removeHost(&barHost);
}

// Supplies the program's entry point for this class. The .moc include after it is needed because a
// Q_OBJECT class defined in a .cpp file has its generated code compiled along with that file.
ORVELO_TEST_MAIN(TestSettingsCatalogue)
#include "test_settings_catalogue.moc"
