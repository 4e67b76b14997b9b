// The two languages: the same texts in both, the lookup by locale, the
// texts with arguments and the QML singleton that follows the locale.
#include "test_program.h"
#include "l10n/l.h"
#include "l10n/l_en.h"
#include "l10n/l_nl.h"
#include "l10n/l_texts.h"
#include "main/app_main.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Keeps the order and any repeated name of texts(), so a caller can find duplicates by comparing
// the list's size with that of a set made from it.
QStringList names(const L &l)
{
    QStringList list;
    for (const auto &entry : l.texts())
        list.append(entry.first);
    return list;
}

// The arguments a text takes: the %n markers it holds.
QSet<QString> markers(const QString &text)
{
    // Static, so the pattern is compiled once and not for each text. A text such as "%1 of %2"
    // gives the set {%1, %2}; order and repetition drop out, as a translation may move or repeat a
    // marker.
    static const QRegularExpression marker(QStringLiteral("%\\d+"));
    QSet<QString> found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

// Hands the locale on to the singleton and puts English back afterwards.
struct LocaleGuard
{
    // Runs on every way out, also when a failed QCOMPARE or QVERIFY returns early. The singleton
    // outlives the test function, so without this a later test would start in the language left
    // behind. It sets "en" whatever the locale was before.
    ~LocaleGuard() { LTexts::instance().setLocale(QStringLiteral("en")); }
};

} // namespace

// Qt Test calls the private slots in the order declared, and a slot ending in _data fills the rows
// for its namesake. The slots that change the singleton's locale each hold a LocaleGuard, so they
// don't depend on one another's outcome.
class TestL10n : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bothLanguagesDefineTheSameTexts();
    void lookupByLocale_data();
    void lookupByLocale();
    void textsWithArguments_data();
    void textsWithArguments();
    void singletonFollowsTheLocale();
    void qmlBindingsFollowTheLanguage();
    void qmlTextsFollowTheLanguage();
};

void TestL10n::bothLanguagesDefineTheSameTexts()
{
    const QStringList en = names(LEn::instance());
    const QStringList nl = names(LNl::instance());
    // Two empty tables would pass all the comparisons below.
    QVERIFY(!en.isEmpty());
    // Compared as sets, so the languages may list their texts in a different order.
    QCOMPARE(QSet<QString>(nl.cbegin(), nl.cend()), QSet<QString>(en.cbegin(), en.cend()));
    QCOMPARE(QSet<QString>(en.cbegin(), en.cend()).size(), en.size()); // no name twice
    QCOMPARE(QSet<QString>(nl.cbegin(), nl.cend()).size(), nl.size());

    // The names are used as properties in QML (L.cast), where a property name can't begin with a
    // capital.
    static const QRegularExpression identifier(QStringLiteral("^[a-z][A-Za-z0-9]*$"));
    for (const QString &name : en) {
        const QString english = LEn::instance().text(name);
        const QString dutch = LNl::instance().text(name);
        QVERIFY2(identifier.match(name).hasMatch(), qPrintable(name));
        QVERIFY2(!english.isEmpty() && !dutch.isEmpty(), qPrintable(name));
        QVERIFY2(markers(english) == markers(dutch), qPrintable(name + QStringLiteral(": arguments differ")));
    }

    // QML reaches every text under its name: none clashes with a member of
    // the singleton.
    LocaleGuard guard;
    for (const char *locale : {"en", "nl"}) {
        LTexts::instance().setLocale(QString::fromLatin1(locale));
        // Fetched after setLocale in each round, because it refers to the table of the language
        // active at that moment.
        const L &active = L::of();
        for (const auto &[name, text] : active.texts())
            QVERIFY2(LTexts::instance().value(name).toString() == text, qPrintable(name));
    }
}

void TestL10n::lookupByLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("supported");

    QTest::newRow("en") << "en" << "en" << true;
    QTest::newRow("nl") << "nl" << "nl" << true;
    QTest::newRow("nl with a country") << "nl_BE" << "nl" << true;
    QTest::newRow("nl with a dash") << "nl-NL" << "nl" << true;
    QTest::newRow("en with a country") << "en_GB" << "en" << true;
    // An unsupported locale gives the same language as "en" does; only the supported column tells
    // the fallback from a real match.
    QTest::newRow("German shows English") << "de" << "en" << false;
    QTest::newRow("Portuguese shows English") << "pt" << "en" << false;
    QTest::newRow("unknown code shows English") << "zz" << "en" << false;
    QTest::newRow("empty shows English") << "" << "en" << false;
}

void TestL10n::lookupByLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(bool, supported);
    QCOMPARE(L::lookupL(locale).localeName(), language);
    QCOMPARE(L::isSupported(locale), supported);
}

// The first word of a call picks the method in run() and the rest are its arguments. The call is
// split at each space, so an argument can't contain one.
void TestL10n::textsWithArguments_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("dutch");

    // With the next row this covers both forms of each noun: 1 takes the singular, 0 the plural.
    QTest::newRow("one book, no episodes") << "kicker 1 0" << "1 book, 0 podcast episodes"
                                           << "1 boek, 0 podcastafleveringen";
    QTest::newRow("no books, one episode") << "kicker 0 1" << "0 books, 1 podcast episode"
                                           << "0 boeken, 1 podcastaflevering";
    QTest::newRow("many") << "kicker 12 2" << "12 books, 2 podcast episodes"
                          << "12 boeken, 2 podcastafleveringen";
    QTest::newRow("hours") << "hours 7.5" << "7.5 h" << "7.5 u";
    QTest::newRow("palette") << "theme crimson" << "Crimson" << "Rood-zwart";
    QTest::newRow("light palette") << "theme daylight" << "Daylight" << "Daglicht";
    // A palette without a name comes back as the id that was passed in, in both languages; the
    // unlisted language below does the same.
    QTest::newRow("unknown palette") << "theme mine" << "mine" << "mine";
    QTest::newRow("German") << "lang de" << "German" << "Duits";
    QTest::newRow("Dutch") << "lang nl" << "Dutch" << "Nederlands";
    QTest::newRow("unlisted language") << "lang pt" << "pt" << "pt";
    QTest::newRow("cast is the same") << "text cast" << "Cast" << "Cast";
}

void TestL10n::textsWithArguments()
{
    QFETCH(QString, call);
    QFETCH(QString, english);
    QFETCH(QString, dutch);
    const QStringList parts = call.split(QLatin1Char(' '));
    // "kicker 12 2" becomes {"kicker", "12", "2"} and calls wrappedListenKicker(12, 2). The return
    // type is deduced, so every branch must return the same type.
    const auto run = [&](const L &l) {
        if (parts[0] == QLatin1String("kicker"))
            return l.wrappedListenKicker(parts[1].toInt(), parts[2].toInt());
        if (parts[0] == QLatin1String("hours"))
            return l.wrappedHoursShort(parts[1]);
        if (parts[0] == QLatin1String("theme"))
            return l.themeName(parts[1]);
        if (parts[0] == QLatin1String("lang"))
            return l.langName(parts[1]);
        return l.text(parts[1]);
    };
    QCOMPARE(run(LEn::instance()), english);
    QCOMPARE(run(LNl::instance()), dutch);
}

void TestL10n::singletonFollowsTheLocale()
{
    LocaleGuard guard;
    LTexts &texts = LTexts::instance();
    // Set before the spy exists, so that the spy counts only changes made from English onwards.
    texts.setLocale(QStringLiteral("en"));
    QSignalSpy language(&texts, &LTexts::languageChanged);

    // German is no language of ours: English texts, but German is named.
    texts.setLocale(QStringLiteral("de"));
    QCOMPARE(texts.language(), QStringLiteral("en"));
    // Compares addresses: of() must hand out the very instance, not an equal one. The cast gives
    // both sides the one type QCOMPARE needs.
    QCOMPARE(&L::of(), static_cast<const L *>(&LEn::instance()));
    QCOMPARE(texts.langName(QStringLiteral("de")), QStringLiteral("German"));
    QCOMPARE(language.count(), 0);

    texts.setLocale(QStringLiteral("nl"));
    QCOMPARE(texts.language(), QStringLiteral("nl"));
    QCOMPARE(&L::of(), static_cast<const L *>(&LNl::instance()));
    QCOMPARE(texts.langName(QStringLiteral("de")), QStringLiteral("Duits"));
    QCOMPARE(language.count(), 1);
    // Dates and numbers follow the language.
    QCOMPARE(QLocale().language(), QLocale::Dutch);

    texts.setLocale(QStringLiteral("nl_BE"));
    // From nl to nl_BE the language stays nl, so the count remains at the 1 of the step before.
    QCOMPARE(language.count(), 1);
}

void TestL10n::qmlBindingsFollowTheLanguage()
{
    LocaleGuard guard;
    QQmlEngine engine;
    // Must come before setData, whose source imports Orvelo.Core.
    registerOrveloQml(&engine);
    QQmlComponent component(&engine);
    // The comma expression reads L.language and drops it, which ties the binding to that property.
    // The method call alone gives the engine no property to watch, so the kicker would stay
    // English.
    component.setData("import QtQml\nimport Orvelo.Core\nQtObject {\n"
                      "  property string kicker: L.language, L.wrappedListenKicker(1, 0)\n"
                      "  function write() { L.cast = 'x' }\n}\n",
                      QUrl());
    // The caller owns what create() returns, and it is null when the source has errors. Declared
    // after the engine, the object is destroyed before it.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    // Relies on English being active on entry, the state LocaleGuard leaves.
    QCOMPARE(object->property("kicker").toString(), QStringLiteral("1 book, 0 podcast episodes"));

    LTexts::instance().setLocale(QStringLiteral("nl"));
    QCOMPARE(object->property("kicker").toString(), QStringLiteral("1 boek, 0 podcastafleveringen"));

    // The texts cannot be overwritten from QML.
    QMetaObject::invokeMethod(object.get(), "write");
    // "Cast" reads the same in both languages, so the check holds although Dutch is active by now.
    QCOMPARE(LTexts::instance().value(QStringLiteral("cast")).toString(), QStringLiteral("Cast"));
}

void TestL10n::qmlTextsFollowTheLanguage()
{
    // A text that differs between the languages, bound in QML, takes the
    // new language's text.
    QString name;
    // With a text that is equal in both languages, the last comparison would pass even if the
    // binding never updated.
    for (const auto &[key, text] : LEn::instance().texts()) {
        if (LNl::instance().text(key) != text) {
            name = key;
            break;
        }
    }
    if (name.isEmpty())
        QSKIP("every text reads the same in both languages so far");

    LocaleGuard guard;
    QQmlEngine engine;
    registerOrveloQml(&engine);
    QQmlComponent component(&engine);
    // Unlike the kicker, this binding doesn't mention L.language, so the text property itself has
    // to announce the change.
    component.setData(("import QtQml\nimport Orvelo.Core\nQtObject { property string text: L." + name
                       + " }\n")
                          .toUtf8(),
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("text").toString(), LEn::instance().text(name));
    LTexts::instance().setLocale(QStringLiteral("nl"));
    QCOMPARE(object->property("text").toString(), LNl::instance().text(name));
}

ORVELO_TEST_MAIN(TestL10n)
#include "test_l10n.moc"
