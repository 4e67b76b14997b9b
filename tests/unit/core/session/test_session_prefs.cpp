// The session's preferences: language and palette resolution, the update
// channel, library views, the stored home page, and the account updates
// (against a fake server on loopback).
#include "test_program.h"
#include "l10n/l.h"
#include "signed_in_session.h"
#include "task_wait.h"
#include "core/net/json_body.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using fixtures::Reply;
using namespace std::chrono_literals;

namespace {

// The lambda runs once, before any test, and builds the theme file's JSON. The four themes carry
// the same colours, so a test can tell them apart by id only.
const QByteArray themeFile = [] {
    QByteArray colours;
    // The comma goes before each entry but the first, because JSON allows no trailing comma.
    for (const char *key : {"ink", "surface", "raised", "hover", "line", "line-strong", "text", "muted", "subtle",
                            "bulb", "bulb-bright", "on-bulb", "on-air", "ok"})
        colours += QByteArray(colours.isEmpty() ? "" : ",") + "\"" + key + "\":\"#101010\"";
    QByteArray themes;
    for (const char *id : {"orvelo", "crimson", "ocean", "sage"})
        themes += QByteArray(themes.isEmpty() ? "" : ",") + "\"" + id + "\":{" + colours + "}";
    // The default is "ocean", which is first neither in the list above nor in alphabetical order.
    // A session that simply took the first theme would therefore not pass for one that follows the
    // default.
    return "{\"default\":\"ocean\",\"themes\":{" + themes + "}}";
}();

// A session made but not started, with the test palettes and an English
// system; the server knows it as "srv".
fixtures::SessionOptions unstarted()
{
    // With no start here, a test can still write preferences or replace the system locale before
    // it calls reach().
    return {.start = fixtures::SessionStart::None,
            .info = QJsonObject{{"id", "srv"}, {"version", "1"}},
            .prepare = [](fixtures::SignedInSession &f) {
                f.session().setPalettes(Palettes::parse(themeFile));
                // The system locale is a replaceable function, so results do not depend on the
                // machine that runs the tests.
                f.session().systemLocale = [] { return QLocale(QLocale::English); };
            }};
}

// How far the session gets: "none" (no server chosen), "out" (server known,
// signed out) or "in" (signed in).
void reach(fixtures::SignedInSession &f, const QString &how)
{
    // Any other word does nothing, so "none" needs no branch; a misspelt word in a data row would
    // also leave the session unstarted.
    if (how == QLatin1String("out"))
        f.start(fixtures::SessionStart::SignedOut);
    else if (how == QLatin1String("in"))
        f.start(fixtures::SessionStart::SignedIn);
}

// "-" for absent.
void putOrSkip(QJsonObject &object, const char *key, const QString &value)
{
    // An absent key is not the same as an empty string: the rows with "-" test what happens when
    // the account or server says nothing at all.
    if (value != QLatin1String("-"))
        object.insert(QLatin1String(key), value);
}

} // namespace

// Qt Test calls a slot once for each row of the slot with the same name and "_data" at its end.
// QFETCH finds a column by its name, so the variable names in a test must match those in
// addColumn. The class has no fields and each test makes its own session or store, so no test
// depends on another having run.
class TestSessionPrefs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void languageResolution_data();
    void languageResolution();
    void paletteResolution_data();
    void paletteResolution();
    void channel_data();
    void channel();
    void libraryView_data();
    void libraryView();
    void choicesSurviveARestart();
    void storeRoundTrips();
    void cachedHome();
    void signedInChoicesGoToTheAccount();
    void failedAccountUpdateKeepsTheChoice_data();
    void failedAccountUpdateKeepsTheChoice();
    void setPreferencesKeepsTheOrder();
};

// The rows fix the order of the sources: the device's choice, then the account when signed in, the
// server's default when signed out, and the system only while no server is chosen. The first
// source that applies decides, even when it is empty.
void TestSessionPrefs::languageResolution_data()
{
    QTest::addColumn<QString>("how");         // none, out, in
    QTest::addColumn<QString>("device");      // "ui.language", "-" for none
    QTest::addColumn<QString>("account");     // the account's uiLanguage, "-" for none
    QTest::addColumn<QString>("server");      // the server's defaultLanguage, "-" for none
    QTest::addColumn<QLocale::Language>("system");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("texts"); // the language of the screens

    // "de" stays the session's locale although the screens have no German texts and fall back to
    // English; this is why locale and texts are separate columns.
    QTest::newRow("device choice wins") << "in" << "de" << "nl" << "nl" << QLocale::Dutch << "de" << "en";
    QTest::newRow("signed out, server default Dutch") << "out" << "-" << "-" << "nl" << QLocale::English << "nl"
                                                       << "nl";
    // Server and system both say Dutch here, so "en" shows that a signed-in account without a
    // language falls through to neither.
    QTest::newRow("account without a language is English")
        << "in" << "-" << "-" << "nl" << QLocale::Dutch << "en" << "en";
    QTest::newRow("account language") << "in" << "-" << "nl" << "en" << QLocale::English << "nl" << "nl";
    // Once a server is known, the Dutch system no longer counts.
    QTest::newRow("server without a default is English")
        << "out" << "-" << "-" << "-" << QLocale::Dutch << "en" << "en";
    QTest::newRow("no server: Dutch system") << "none" << "-" << "-" << "-" << QLocale::Dutch << "nl" << "nl";
    // A German system gives "en" as the locale itself, unlike a device choice of "de", which is
    // kept.
    QTest::newRow("no server: German system") << "none" << "-" << "-" << "-" << QLocale::German << "en" << "en";
}

void TestSessionPrefs::languageResolution()
{
    QFETCH(QString, how);
    QFETCH(QString, device);
    QFETCH(QString, account);
    QFETCH(QString, server);
    QFETCH(QLocale::Language, system);
    QFETCH(QString, locale);
    QFETCH(QString, texts);

    fixtures::SessionOptions options = unstarted();
    putOrSkip(options.account, "uiLanguage", account);
    putOrSkip(options.info, "defaultLanguage", server);
    fixtures::SignedInSession f(options);
    // Replaces the English locale that unstarted() sets, before the session goes any further.
    f.session().systemLocale = [system] { return QLocale(system); };
    reach(f, how);
    // Written straight to the store, because setLanguage() on a signed-in session would update the
    // account and remove the device's choice. It also comes after reach(), so locale() has to take
    // account of a choice made later.
    if (device != QLatin1String("-"))
        f.prefs().setString(QStringLiteral("ui.language"), device); // chosen while signed out

    QCOMPARE(f.session().locale(), locale);
    const L &l = L::lookupL(f.session().locale());
    QCOMPARE(l.localeName(), texts);
    // The name comes from the English texts, so it is "German" and not the language's own name for
    // itself.
    if (locale == QLatin1String("de"))
        QCOMPARE(l.langName(QStringLiteral("de")), QStringLiteral("German"));
}

// Themes resolve in the order device, account, server default, file default. Unlike with
// languages, a signed-in account without a theme does go on to the server's default.
void TestSessionPrefs::paletteResolution_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("device");  // "ui.theme"
    QTest::addColumn<QString>("account"); // the account's theme
    QTest::addColumn<QString>("server");  // the server's defaultTheme
    QTest::addColumn<QString>("palette");

    QTest::newRow("device choice wins") << "in" << "crimson" << "sage" << "orvelo" << "crimson";
    QTest::newRow("account theme") << "in" << "-" << "sage" << "orvelo" << "sage";
    QTest::newRow("server default") << "out" << "-" << "-" << "crimson" << "crimson";
    QTest::newRow("signed in, server default") << "in" << "-" << "-" << "crimson" << "crimson";
    QTest::newRow("nothing: the file's default") << "out" << "-" << "-" << "-" << "ocean";
    QTest::newRow("no server: the file's default") << "none" << "-" << "-" << "-" << "ocean";
    // The source is chosen first and its id looked up afterwards. "nope" wins as the device's
    // choice, is not in the file, and gives "ocean"; the account's valid "sage" is not tried.
    QTest::newRow("unknown choice: the file's default") << "in" << "nope" << "sage" << "-" << "ocean";
    QTest::newRow("unknown account theme does not fall further") << "in" << "-" << "nope" << "crimson"
                                                                  << "ocean";
}

void TestSessionPrefs::paletteResolution()
{
    QFETCH(QString, how);
    QFETCH(QString, device);
    QFETCH(QString, account);
    QFETCH(QString, server);
    QFETCH(QString, palette);

    fixtures::SessionOptions options = unstarted();
    putOrSkip(options.account, "theme", account);
    putOrSkip(options.info, "defaultTheme", server);
    fixtures::SignedInSession f(options);
    reach(f, how);
    if (device != QLatin1String("-"))
        f.prefs().setString(QStringLiteral("ui.theme"), device);
    // Both must give the resolved id: for a stored "nope" that is "ocean", not the stored text.
    QCOMPARE(f.session().palette().id, palette);
    QCOMPARE(f.session().themeId(), palette);
}

// A locked channel from the configuration comes first, then the local choice, then the configured
// default, and "Production" when there is none of these.
void TestSessionPrefs::channel_data()
{
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("defaultChannel");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("local"); // "-" for none
    QTest::addColumn<QString>("channel");

    QTest::newRow("locked wins over the local choice") << true << "Beta" << true << "Nightly" << "Beta";
    QTest::newRow("local choice") << true << "Beta" << false << "Nightly" << "Nightly";
    QTest::newRow("configured default") << true << "Beta" << false << "-" << "Beta";
    QTest::newRow("local choice without configuration") << false << "" << false << "Nightly" << "Nightly";
    QTest::newRow("nothing at all") << false << "" << false << "-" << "Production";
}

void TestSessionPrefs::channel()
{
    QFETCH(bool, configured);
    QFETCH(QString, defaultChannel);
    QFETCH(bool, locked);
    QFETCH(QString, local);
    QFETCH(QString, channel);

    fixtures::SessionOptions options = unstarted();
    options.config = {{"defaultChannel", defaultChannel}, {"lockChannel", locked}};
    fixtures::SignedInSession f(options);
    // The configuration arrives with the sign-in. In the rows without one the session stays
    // unstarted, so the values put into the options above never reach it, as the next check
    // confirms.
    reach(f, configured ? QStringLiteral("in") : QStringLiteral("none"));
    QCOMPARE(f.session().config().has_value(), configured);
    if (local != QLatin1String("-")) {
        QSignalSpy changed(&f.session(), &Session::changed);
        f.session().setChannel(local);
        // A local choice is stored and announced even when the channel is locked. In the first row
        // "Nightly" is in the store while channel() still answers "Beta".
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.prefs().string(QStringLiteral("updates.channel")), std::optional<QString>(local));
    }
    QCOMPARE(f.session().channel(), channel);
}

// A view is stored as "mode:step". Numeric steps are held within 1 to 5, so 9 becomes 5 and both 0
// and -2 become 1; a missing or unreadable step becomes 3, and the mode before the colon is kept.
void TestSessionPrefs::libraryView_data()
{
    QTest::addColumn<QString>("stored"); // "-" for nothing stored
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("step");

    QTest::newRow("nothing stored") << "-" << "grid" << 3;
    QTest::newRow("mode and step") << "list:2" << "list" << 2;
    QTest::newRow("no colon") << "poster" << "poster" << 3;
    QTest::newRow("step too large") << "grid:9" << "grid" << 5;
    QTest::newRow("step zero") << "grid:0" << "grid" << 1;
    QTest::newRow("negative step") << "grid:-2" << "grid" << 1;
    QTest::newRow("step not a number") << "grid:big" << "grid" << 3;
    QTest::newRow("empty step") << "grid:" << "grid" << 3;
}

void TestSessionPrefs::libraryView()
{
    QFETCH(QString, stored);
    QFETCH(QString, mode);
    QFETCH(int, step);

    fixtures::SignedInSession f(unstarted());
    // The library's id is part of the key, slash included, so each library has a view of its own.
    if (stored != QLatin1String("-"))
        f.prefs().setString(QStringLiteral("library.view.lib/1"), stored);
    const LibraryView view = f.session().libraryView(QStringLiteral("lib/1"));
    QCOMPARE(view.mode, mode);
    QCOMPARE(view.sizeStep, step);
}

void TestSessionPrefs::choicesSurviveARestart()
{
    fixtures::SignedInSession f(unstarted());
    reach(f, QStringLiteral("out"));
    // Signed out, language and theme are kept on the device, so no route for an account update is
    // needed.
    fixtures::wait(f.session().setLanguage(QStringLiteral("nl")));
    fixtures::wait(f.session().setTheme(QStringLiteral("sage")));
    f.session().setChannel(QStringLiteral("Beta"));
    f.session().setLibraryView(QStringLiteral("lib/1"), QStringLiteral("list"), 4);
    f.session().setCachedHome(QJsonObject{{"rows", QJsonArray{1, 2}}});

    f.reopen();
    // The session must get as far as before: the key of the stored home page names the server and
    // account, and an unstarted session would look under another key.
    reach(f, QStringLiteral("out"));
    QCOMPARE(f.session().locale(), QStringLiteral("nl"));
    QCOMPARE(f.session().themeId(), QStringLiteral("sage"));
    QCOMPARE(f.session().channel(), QStringLiteral("Beta"));
    QCOMPARE(f.session().libraryView(QStringLiteral("lib/1")).mode, QStringLiteral("list"));
    QCOMPARE(f.session().libraryView(QStringLiteral("lib/1")).sizeStep, 4);
    QCOMPARE(f.session().cachedHome(), std::optional<QJsonObject>(QJsonObject{{"rows", QJsonArray{1, 2}}}));
}

void TestSessionPrefs::storeRoundTrips()
{
    // The store itself: typed values read back exactly from a fresh store
    // over the same file, and a key with an address stays one key.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("prefs.ini"));
    // QSettings takes a slash in a key as a group separator, so an address is the hard case for a
    // key.
    const QString homeKey = QStringLiteral("home.cache.http://10.0.0.2:8096/base.p0");
    {
        // The inner scope destroys this store before the next one opens the file, so the values
        // below can only come from disk.
        Prefs prefs(file);
        prefs.setBoolean(QStringLiteral("connection.directAtHome"), false);
        // A comma separates list items in an INI file; this one item must not come back as two.
        prefs.setStringList(QStringLiteral("one"), {QStringLiteral("a,b")});
        // An empty list and an empty string must read back as present but empty, not as missing.
        prefs.setStringList(QStringLiteral("none"), {});
        prefs.setString(QStringLiteral("empty"), QString());
        prefs.setString(homeKey, QStringLiteral("{}"));
    }
    Prefs prefs(file);
    QCOMPARE(prefs.boolean(QStringLiteral("connection.directAtHome")), std::optional<bool>(false));
    QCOMPARE(prefs.stringList(QStringLiteral("one")), std::optional<QStringList>(QStringList{QStringLiteral("a,b")}));
    QCOMPARE(prefs.stringList(QStringLiteral("none")), std::optional<QStringList>(QStringList()));
    QCOMPARE(prefs.string(QStringLiteral("empty")), std::optional<QString>(QString()));
    QCOMPARE(prefs.string(homeKey), std::optional<QString>(QStringLiteral("{}")));
    // Reads the file without Prefs to see the keys as they are stored: a slash left as it was
    // would show up as a group.
    QSettings raw(file, QSettings::IniFormat);
    QVERIFY(raw.childGroups().isEmpty());
}

void TestSessionPrefs::cachedHome()
{
    fixtures::SignedInSession f(unstarted());
    // Without a server or account the key holds "null" in their places.
    f.session().setCachedHome(QJsonObject{{"where", "nowhere"}});
    QCOMPARE(f.prefs().string(QStringLiteral("home.cache.null.null")),
             std::optional<QString>(QStringLiteral(R"({"where":"nowhere"})")));

    reach(f, QStringLiteral("in"));
    const QString key = QStringLiteral("home.cache.") + f.server().baseUrl().toString() + QStringLiteral(".p0");
    // Signing in changes the key, so the page stored without a server is not shown for this one.
    QVERIFY(!f.session().cachedHome());

    const QJsonObject home{{"sections", QJsonArray{QJsonObject{{"id", "s1"}}}}};
    f.session().setCachedHome(home);
    // Proves that the key built above is the one the session uses. Otherwise the damaged texts
    // below would go to an unrelated entry and the loop would prove nothing.
    QVERIFY(f.prefs().string(key).has_value());
    QCOMPARE(f.session().cachedHome(), std::optional<QJsonObject>(home));

    // Damaged or foreign copies read as none.
    for (const char *text : {"{\"sections\":", "[1,2]", "42", ""}) {
        // The texts are a cut-off object, an array, a number and nothing: none of them parses to a
        // JSON object.
        f.prefs().setString(key, QString::fromLatin1(text));
        QVERIFY2(!f.session().cachedHome(), text);
    }
}

void TestSessionPrefs::signedInChoicesGoToTheAccount()
{
    fixtures::SessionOptions options = unstarted();
    options.account.insert(QStringLiteral("uiLanguage"), QStringLiteral("en"));
    fixtures::SignedInSession f(options);
    reach(f, QStringLiteral("in"));
    // Both device choices are written directly to the store, since the setters would send them to
    // the account.
    f.prefs().setString(QStringLiteral("ui.theme"), QStringLiteral("crimson"));
    f.prefs().setString(QStringLiteral("ui.language"), QStringLiteral("de"));

    // The server answers with the whole account, and the session takes its new values from that
    // answer. Both updates below get this same reply.
    QJsonObject updated = f.options().account;
    updated.insert(QStringLiteral("theme"), QStringLiteral("sage"));
    updated.insert(QStringLiteral("uiLanguage"), QStringLiteral("nl"));
    f.server().route("PUT", "/api/auth/me/preferences", Reply::json(updated));

    QSignalSpy changed(&f.session(), &Session::changed);
    fixtures::wait(f.session().setTheme(QStringLiteral("sage")));
    QCOMPARE(f.server().last().method, QStringLiteral("PUT"));
    // Only the changed setting is sent, so an update cannot overwrite the account's other
    // preferences.
    QCOMPARE(f.server().last().body, QByteArray(R"({"theme":"sage"})"));
    // The device's earlier choice is gone: the account's palette shows.
    QVERIFY(!f.prefs().contains(QStringLiteral("ui.theme")));
    QCOMPARE(f.session().themeId(), QStringLiteral("sage"));
    // Dropping the device's choice and taking over the new account are announced together, with
    // one signal.
    QCOMPARE(changed.count(), 1);

    fixtures::wait(f.session().setLanguage(QStringLiteral("nl")));
    QCOMPARE(f.server().last().body, QByteArray(R"({"uiLanguage":"nl"})"));
    QVERIFY(!f.prefs().contains(QStringLiteral("ui.language")));
    QCOMPARE(f.session().locale(), QStringLiteral("nl"));
    QCOMPARE(changed.count(), 2);
}

void TestSessionPrefs::failedAccountUpdateKeepsTheChoice_data()
{
    QTest::addColumn<bool>("theme"); // else the language
    QTest::addColumn<bool>("earlier"); // a choice made on this device before
    QTest::newRow("theme, earlier choice") << true << true;
    QTest::newRow("theme, no earlier choice") << true << false;
    QTest::newRow("language, earlier choice") << false << true;
    QTest::newRow("language, no earlier choice") << false << false;
}

void TestSessionPrefs::failedAccountUpdateKeepsTheChoice()
{
    QFETCH(bool, theme);
    QFETCH(bool, earlier);

    fixtures::SignedInSession f(unstarted());
    reach(f, QStringLiteral("in"));
    const QString key = theme ? QStringLiteral("ui.theme") : QStringLiteral("ui.language");
    // Differs from the value each setter tries below, so a refused value that stayed behind would
    // show.
    const QString chosen = theme ? QStringLiteral("crimson") : QStringLiteral("nl");
    if (earlier)
        f.prefs().setString(key, chosen);
    // Taken before the refused update, so the checks at the end compare with what the user saw
    // until then.
    const QString palette = f.session().themeId();
    const QString locale = f.session().locale();
    f.server().route("PUT", "/api/auth/me/preferences", Reply::json(QJsonObject{{"error", "boom"}}, 500));

    QSignalSpy changed(&f.session(), &Session::changed);
    try {
        if (theme)
            fixtures::wait(f.session().setTheme(QStringLiteral("sage")));
        else
            fixtures::wait(f.session().setLanguage(QStringLiteral("de")));
        QFAIL("the failure must reach the caller");
    } catch (const ApiException &e) {
        QCOMPARE(e.status(), 500);
    }
    // Exactly one request: a refused update is not sent again.
    QCOMPARE(f.server().count("PUT", "/api/auth/me/preferences"), 1);
    QCOMPARE(f.prefs().string(key), earlier ? std::optional<QString>(chosen) : std::nullopt);
    QCOMPARE(f.session().themeId(), palette);
    QCOMPARE(f.session().locale(), locale);
    // With an earlier choice the signal comes once, although every value ends as it began; without
    // one, nothing is announced.
    QCOMPARE(changed.count(), earlier ? 1 : 0);
}

void TestSessionPrefs::setPreferencesKeepsTheOrder()
{
    fixtures::SignedInSession f(unstarted());
    reach(f, QStringLiteral("in"));
    QJsonObject updated = f.options().account;
    // Only the reply has the new name, so seeing it in me() proves that the session took the
    // account from the answer.
    updated.insert(QStringLiteral("username"), QStringLiteral("anna2"));
    f.server().route("PUT", "/api/auth/me/preferences", Reply::json(updated));

    JsonBody body = JsonBody::object();
    // "zeta" goes in before "alpha" on purpose: a QJsonObject sorts its keys and would send
    // "alpha" first, while JsonBody keeps the order of insertion.
    body["zeta"] = true;
    body["alpha"] = 2;
    QSignalSpy changed(&f.session(), &Session::changed);
    fixtures::wait(f.session().setPreferences(body));
    QCOMPARE(f.server().last().body, QByteArray(R"({"zeta":true,"alpha":2})"));
    QCOMPARE(f.session().me()->username, QStringLiteral("anna2"));
    QCOMPARE(changed.count(), 1);

    // A refused update changes nothing and reaches the caller.
    f.server().route("PUT", "/api/auth/me/preferences", Reply::json(QJsonObject{{"error", "forbidden"}}, 403));
    QVERIFY_THROWS_EXCEPTION(ApiException, fixtures::wait(f.session().setPreferences(body)));
    QCOMPARE(f.session().me()->username, QStringLiteral("anna2"));
    QCOMPARE(changed.count(), 1);
}

// The moc file is included below because the Q_OBJECT class is declared in a source file; without
// it the class's meta-object code would be missing at link time.
ORVELO_TEST_MAIN(TestSessionPrefs)
#include "test_session_prefs.moc"
