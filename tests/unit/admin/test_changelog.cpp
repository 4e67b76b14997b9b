// The changelog: reading entries, choosing the language, the inline
// mark-up of a change line, and loading from the server.
#include "test_program.h"
#include "admin/whatsnew/changelog.h"
#include "admin/whatsnew/rich_line.h"
#include "core/net/api.h"
#include "core/net/api_exception.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::Reply;

namespace {

// One group whose title is the given text and whose only item is that text plus " line". With the
// language code as the title, titlesOf tells which language was chosen.
QJsonArray groups(const QString &title)
{
    return QJsonArray{QJsonObject{{u"title"_s, title}, {u"items"_s, QJsonArray{title + u" line"_s}}}};
}

// A group without a title shows as "-", so it can be told from an empty list, which gives an empty
// text.
QString titlesOf(const QList<ChangelogGroup> &shown)
{
    QStringList titles;
    for (const ChangelogGroup &group : shown)
        titles.append(group.title.value_or(u"-"_s));
    return titles.join(u',');
}

// Writes each span as its style letter, a colon and its text: "Now **faster**" becomes "p:Now
// |b:faster". One comparison thus checks the texts, the styles and where the spans split. It
// stands outside the class because the test slot richLineSpans would hide the free function of
// that name there.
QString spansOf(const QString &line)
{
    QStringList parts;
    for (const StyledSpan &span : richLineSpans(line)) {
        const char *mark = span.style == StyledSpan::Style::Bold ? "b" : span.style == StyledSpan::Style::Code ? "c" : "p";
        parts.append(QLatin1String(mark) + u":"_s + span.text);
    }
    return parts.join(u'|');
}

} // namespace

// Qt Test runs a slot once for each row of the slot that has its name with _data at the end; a
// slot without one runs once. The fake server is made inside the cases that load, so the others
// need no session.
class TestChangelog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupsFor_data();
    void groupsFor();
    void readsAnEntry();
    void refusesAnEntryOfAnotherShape_data();
    void refusesAnEntryOfAnotherShape();
    void richLineSpans_data();
    void richLineSpans();
    void richLineShowsMarkupAsTyped_data();
    void richLineShowsMarkupAsTyped();
    void loads_data();
    void loads();
    void keepsTheAnswersLanguageOrder();
};

void TestChangelog::groupsFor_data()
{
    QTest::addColumn<QJsonObject>("languages");
    QTest::addColumn<QString>("language");
    // In the form titlesOf gives: empty for no groups at all, "-" for a group without a title.
    QTest::addColumn<QString>("shown");

    const QJsonObject enNl{{u"en"_s, groups(u"en"_s)}, {u"nl"_s, groups(u"nl"_s)}};
    QTest::newRow("own language") << enNl << u"nl"_s << u"nl"_s;
    QTest::newRow("english for another") << enNl << u"fr"_s << u"en"_s;
    QTest::newRow("english asked") << enNl << u"en"_s << u"en"_s;
    // Neither the asked language nor English is there, so the entry's first language is taken
    // instead of showing nothing.
    QTest::newRow("only german") << QJsonObject{{u"de"_s, groups(u"de"_s)}} << u"nl"_s << u"de"_s;
    QTest::newRow("no languages") << QJsonObject() << u"en"_s << u""_s;
    // Present but empty: nothing, not the English groups.
    QTest::newRow("own language empty") << QJsonObject{{u"en"_s, groups(u"en"_s)}, {u"nl"_s, QJsonArray()}}
                                        << u"nl"_s << u""_s;
    QTest::newRow("group without title")
        << QJsonObject{{u"en"_s, QJsonArray{QJsonObject{{u"items"_s, QJsonArray{u"x"_s}}}}}} << u"en"_s << u"-"_s;
}

void TestChangelog::groupsFor()
{
    QFETCH(QJsonObject, languages);
    QFETCH(QString, language);
    QFETCH(QString, shown);

    // Only the languages are given: an entry without version, date or flags must still be read.
    const ChangelogEntry entry = ChangelogEntry::fromJson(QJsonObject{{u"languages"_s, languages}});
    QCOMPARE(titlesOf(entry.groupsFor(language)), shown);
    // The card asks through the entry it holds for QML: the same groups.
    const QVariantList forCard = ChangelogView::instance().groups(entry.toVariant(u"1"_s), language);
    // Only the number of groups is compared here; keepsTheAnswersLanguageOrder also checks a title
    // that comes through the view.
    QCOMPARE(forCard.size(), entry.groupsFor(language).size());
}

void TestChangelog::readsAnEntry()
{
    // The version and two of the items are not texts in the JSON and are read as text: 2.5 becomes
    // "2.5", 3 becomes "3" and true becomes "true". The flag "available" is left out and must read
    // as false.
    const ChangelogEntry full = ChangelogEntry::fromJson(QJsonObject{
        {u"version"_s, 2.5},
        {u"date"_s, u"2025-03-05T09:07:00Z"_s},
        {u"appVersion"_s, u"app-v1"_s},
        {u"preRelease"_s, true},
        {u"installed"_s, true},
        {u"languages"_s,
         QJsonObject{{u"en"_s, QJsonArray{QJsonObject{{u"items"_s, QJsonArray{u"a"_s, 3, true}}}}}}}});
    QCOMPARE(full.version, u"2.5"_s);
    QCOMPARE(full.date, QDateTime(QDate(2025, 3, 5), QTime(9, 7), Qt::UTC));
    QVERIFY(full.preRelease && full.installed && !full.available);
    QCOMPARE(full.groupsFor(u"en"_s).first().items, (QStringList{u"a"_s, u"3"_s, u"true"_s}));
    // The entry's "app-v1" belongs to the running version "1". The version "1.1" only begins the
    // same way and must not match.
    QVERIFY(full.isRunningApp(u"1"_s));
    QVERIFY(!full.isRunningApp(u"1.1"_s));

    // A date that can't be read leaves the date empty and does not refuse the entry, unlike the
    // wrong types in refusesAnEntryOfAnotherShape.
    const ChangelogEntry bare = ChangelogEntry::fromJson(QJsonObject{{u"date"_s, u"last spring"_s}});
    QCOMPARE(bare.version, QString());
    QVERIFY(!bare.date);
    QVERIFY(!bare.appVersion);
    // No app version is not the same as an empty one: an empty running version must not match an
    // entry that names none.
    QVERIFY(!bare.isRunningApp(QString()));
}

void TestChangelog::refusesAnEntryOfAnotherShape_data()
{
    QTest::addColumn<QJsonObject>("entry");
    QTest::newRow("flag as text") << QJsonObject{{u"installed"_s, u"yes"_s}};
    // The app version must be a text, while the plain version may also be a number, as
    // readsAnEntry shows.
    QTest::newRow("app version as number") << QJsonObject{{u"appVersion"_s, 3}};
    QTest::newRow("languages as list") << QJsonObject{{u"languages"_s, QJsonArray()}};
    QTest::newRow("group as text") << QJsonObject{{u"languages"_s, QJsonObject{{u"en"_s, QJsonArray{u"x"_s}}}}};
    QTest::newRow("groups as object")
        << QJsonObject{{u"languages"_s, QJsonObject{{u"en"_s, QJsonObject{{u"items"_s, QJsonArray()}}}}}};
    QTest::newRow("title as number")
        << QJsonObject{{u"languages"_s, QJsonObject{{u"en"_s, QJsonArray{QJsonObject{{u"title"_s, 1}}}}}}};
}

void TestChangelog::refusesAnEntryOfAnotherShape()
{
    QFETCH(QJsonObject, entry);
    // One wrong part refuses the whole entry, however deep it lies: the number as a title sits
    // inside a group, inside a list, inside a language.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, ChangelogEntry::fromJson(entry));
}

void TestChangelog::richLineSpans_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("spans");

    QTest::newRow("plain") << u"Faster start"_s << u"p:Faster start"_s;
    QTest::newRow("bold and code") << u"Now **faster** with `--fast` flag"_s
                                   << u"p:Now |b:faster|p: with |c:--fast|p: flag"_s;
    // A pair of marks with nothing between them is no bold text; the asterisks stay in the line,
    // and the line stays one span.
    QTest::newRow("four asterisks") << u"a **** b"_s << u"p:a **** b"_s;
    QTest::newRow("two backticks") << u"a `` b"_s << u"p:a `` b"_s;
    // The mark that opens first decides, and marks of the other kind inside it stay as text. The
    // next row is the same the other way round.
    QTest::newRow("backticks inside bold") << u"**use `x` here**"_s << u"b:use `x` here"_s;
    QTest::newRow("asterisks inside code") << u"`a**b**c`"_s << u"c:a**b**c"_s;
    QTest::newRow("unclosed bold") << u"**open end"_s << u"p:**open end"_s;
    QTest::newRow("single backtick") << u"it`s"_s << u"p:it`s"_s;
    // Bold ends at the nearest closing mark. Reaching for the last one would give a single span,
    // "a** and **b".
    QTest::newRow("shortest bold") << u"**a** and **b**"_s << u"b:a|p: and |b:b"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestChangelog::richLineSpans()
{
    QFETCH(QString, line);
    QFETCH(QString, spans);
    QCOMPARE(spansOf(line), spans);
}

void TestChangelog::richLineShowsMarkupAsTyped_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("never");

    QTest::newRow("image tag") << u"<img src=\"http://127.0.0.1:9/x.png\">"_s
                               << u"&lt;img src=&quot;http://127.0.0.1:9/x.png&quot;&gt;"_s << u"<img"_s;
    // An entity in the line is text too, so its ampersand is escaped once more: "&amp;" becomes
    // "&amp;amp;". The unescaped line is then no longer part of the result.
    QTest::newRow("entity") << u"Tom &amp; Jerry"_s << u"Tom &amp;amp; Jerry"_s << u"Tom &amp; Jerry"_s;
    QTest::newRow("tag inside bold") << u"**<b>x</b>**"_s << u"&lt;b&gt;x&lt;/b&gt;"_s << u"<b>"_s;
    QTest::newRow("tag inside code") << u"`<i>`"_s << u"&lt;i&gt;"_s << u"<i>"_s;
}

void TestChangelog::richLineShowsMarkupAsTyped()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);
    QFETCH(QString, never);

    // The result is searched for parts and not compared as a whole, so the test does not depend on
    // the mark-up that styled puts around the text.
    const QString styled = RichLineText::instance().styled(line, QColor(u"#ffcc00"_s));
    QVERIFY2(styled.contains(shown), qPrintable(styled));
    QVERIFY2(!styled.contains(never), qPrintable(styled));
}

void TestChangelog::loads_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonValue>("answer");
    QTest::addColumn<QString>("result"); // versions, "none", or the failure

    // The versions are neither rising nor falling, so sorting either way would change the expected
    // "2.0,3.0,1.0".
    const QJsonArray entries{QJsonObject{{u"version"_s, u"2.0"_s}}, QJsonObject{{u"version"_s, u"3.0"_s}},
                             QJsonObject{{u"version"_s, u"1.0"_s}}};
    QTest::newRow("server order") << 200 << QJsonValue(QJsonObject{{u"entries"_s, entries}}) << u"2.0,3.0,1.0"_s;
    // A missing key gives an empty list, which is not the "none" of a 404: that one is an empty
    // optional.
    QTest::newRow("no entries key") << 200 << QJsonValue(QJsonObject()) << u""_s;
    QTest::newRow("404 is none") << 404 << QJsonValue(QJsonObject{{u"error"_s, u"not_found"_s}}) << u"none"_s;
    QTest::newRow("500 passes on") << 500 << QJsonValue(QJsonObject{{u"error"_s, u"boom"_s}}) << u"api:boom"_s;
    QTest::newRow("entries not a list") << 200 << QJsonValue(QJsonObject{{u"entries"_s, 3}}) << u"malformed"_s;
    QTest::newRow("entry not an object")
        << 200 << QJsonValue(QJsonObject{{u"entries"_s, QJsonArray{u"2.0"_s}}}) << u"malformed"_s;
}

// Turns every way the load can end into one text, so that a single column can hold the expected
// result: the joined versions, "none", "api:" with the error code, or "malformed".
void TestChangelog::loads()
{
    QFETCH(int, status);
    QFETCH(QJsonValue, answer);
    QFETCH(QString, result);

    fixtures::SignedInSession f({.start = fixtures::SessionStart::Attached});
    f.server().route("GET", "/api/changelog", Reply::json(answer, status));
    QString got;
    try {
        const std::optional<QList<ChangelogEntry>> entries = fixtures::wait(loadChangelog(f.api()));
        if (!entries) {
            got = u"none"_s;
        } else {
            QStringList versions;
            for (const ChangelogEntry &entry : *entries)
                versions.append(entry.version);
            got = versions.join(u',');
        }
    } catch (const ApiException &e) {
        got = u"api:"_s + e.error();
    } catch (const MalformedAnswer &) {
        got = u"malformed"_s;
    }
    QCOMPARE(got, result);
}

// The languages of an entry stand in the answer's order, not sorted: the
// first language is the answer's first, and English still comes before it
// for a language the entry lacks.
void TestChangelog::keepsTheAnswersLanguageOrder()
{
    fixtures::SignedInSession f({.start = fixtures::SessionStart::Attached});
    // Sent as raw text because a QJsonObject sorts its keys: built that way, the second entry
    // would leave as ca, de, fr and the order under test would be lost.
    f.server().route("GET", "/api/changelog",
                     Reply::rawJson(R"({"entries":[
        {"version":"1","languages":{"nl":[{"title":"nl"}],"en":[{"title":"en"}]}},
        {"version":"2","languages":{"fr":[{"title":"fr"}],"de":[{"title":"de"}],"ca":[{"title":"ca"}]}}]})"));
    const std::optional<QList<ChangelogEntry>> entries = fixtures::wait(loadChangelog(f.api()));
    // QVERIFY leaves the function when it fails, so the lines below can read both entries without
    // asking again.
    QVERIFY(entries && entries->size() == 2);
    QCOMPARE(titlesOf(entries->at(0).groupsFor(u"it"_s)), u"en"_s);
    // Without English the first language of the answer counts. In sorted order it would have been
    // "ca".
    QCOMPARE(titlesOf(entries->at(1).groupsFor(u"it"_s)), u"fr"_s);
    QStringList codes;
    for (const auto &[code, groups] : entries->at(1).languages)
        codes.append(code);
    QCOMPARE(codes, (QStringList{u"fr"_s, u"de"_s, u"ca"_s}));
    // The card reads the same order through the entry it holds.
    QCOMPARE(ChangelogView::instance().groups(entries->at(1).toVariant(u"1"_s), u"it"_s).first().toMap().value(u"title"_s),
             QVariant(u"fr"_s));
}

ORVELO_TEST_MAIN(TestChangelog)
#include "test_changelog.moc"
