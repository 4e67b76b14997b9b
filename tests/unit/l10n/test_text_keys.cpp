// Every text name the code asks for exists in both languages. The names are
// read from the source tree: in C++ the lookups L::of().text(...), an L's
// text(...) and a file's own text(...) helper, in QML the names read on the
// `L` singleton. A QML name that is no text must be a member of the
// singleton's own class (L.language, L.themeName(...)).
#include "test_program.h"
#include "l10n/l_en.h"
#include "l10n/l_nl.h"
#include "l10n/l_texts.h"

#include <QDirIterator>
#include <QFile>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// A name used in the code, and where.
struct Use
{
    QString name;
    QString where; // "file:line"
    bool qml = false;
};

QString where(const QString &file, const QString &source, qsizetype offset)
{
    return QStringLiteral("%1:%2").arg(file).arg(source.left(offset).count(QLatin1Char('\n')) + 1);
}

// The name a call passes as a literal, in any of the forms C++ writes it:
// "name", u"name"_s, "name"_L1, QStringLiteral("name"),
// QString::fromLatin1("name"), QLatin1String("name").
const QString literalArgument = QStringLiteral(
    "text\\(\\s*(?:(?:QStringLiteral|QString::fromLatin1|QString::fromUtf8|QLatin1String|QLatin1StringView)"
    "\\s*\\(\\s*)?u?\"([^\"\\\\]*)\"");

// The names a C++ file looks up. A lookup goes to L::of() or
// L::lookupL(...), to the singleton, to a variable declared as an L, or to
// the file's own helper: a function text(...) at namespace scope.
QList<Use> cppUses(const QString &file, const QString &source)
{
    QStringList receivers{QStringLiteral(R"(\bL::(?:of|lookupL)\([^()]*\)\s*\.)"),
                          QStringLiteral(R"(\bLTexts::instance\(\)\s*\.(?:current\(\)\s*\.)?)")};
    static const QRegularExpression declaredL(QStringLiteral(R"(\bconst\s+L\s*([&*])\s*(\w+))"));
    for (auto it = declaredL.globalMatch(source); it.hasNext();) {
        const auto match = it.next();
        receivers.append(QStringLiteral(R"(\b%1\s*%2)")
                             .arg(match.captured(2), match.captured(1) == QLatin1String("&") ? QStringLiteral(R"(\.)")
                                                                                               : QStringLiteral("->")));
    }
    static const QRegularExpression helper(QStringLiteral(R"(^(?:static\s+|inline\s+)*QString\s+text\s*\()"),
                                           QRegularExpression::MultilineOption);
    if (helper.match(source).hasMatch())
        receivers.append(QStringLiteral(R"((?<![\w.>:]))"));

    const QRegularExpression lookup(QStringLiteral("(?:%1)").arg(receivers.join(QLatin1Char('|'))) + literalArgument);
    QList<Use> uses;
    for (auto it = lookup.globalMatch(source); it.hasNext();) {
        const auto match = it.next();
        uses.append({match.captured(1), where(file, source, match.capturedStart()), false});
    }
    return uses;
}

// The names a QML or JavaScript file reads on the singleton `L`; for
// L.text("name") the name it passes.
QList<Use> qmlUses(const QString &file, const QString &source)
{
    static const QRegularExpression member(QStringLiteral(R"((?<![\w.])L\s*\.\s*([A-Za-z_]\w*)(\s*\(\s*["']([^"']*)["'])?)"));
    QList<Use> uses;
    for (auto it = member.globalMatch(source); it.hasNext();) {
        const auto match = it.next();
        const QString at = where(file, source, match.capturedStart());
        uses.append({match.captured(1), at, true});
        if (match.captured(1) == QLatin1String("text") && match.hasCaptured(3))
            uses.append({match.captured(3), at, false});
    }
    return uses;
}

QList<Use> uses(const QString &file, const QString &source)
{
    return file.endsWith(QLatin1String(".qml")) || file.endsWith(QLatin1String(".js")) ? qmlUses(file, source)
                                                                                       : cppUses(file, source);
}

QSet<QString> keyNames(const L &l)
{
    QSet<QString> set;
    for (const auto &entry : l.texts())
        set.insert(entry.first);
    return set;
}

// The members of the singleton's own class (not the texts it adds at run
// time, which only its instance's meta-object carries).
QSet<QString> singletonMembers()
{
    const QMetaObject &meta = LTexts::staticMetaObject;
    QSet<QString> set;
    for (int i = 0; i < meta.methodCount(); ++i)
        set.insert(QString::fromLatin1(meta.method(i).name()));
    for (int i = 0; i < meta.propertyCount(); ++i)
        set.insert(QString::fromLatin1(meta.property(i).name()));
    return set;
}

} // namespace

class TestTextKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsEveryFormOfLookup_data();
    void findsEveryFormOfLookup();
    void everyNameTheCodeUsesExists();
};

void TestTextKeys::findsEveryFormOfLookup_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("found"); // "name" for a text, "L.name" for a QML member

    QTest::newRow("L::of() with QStringLiteral")
        << "a.cpp" << R"(return L::of().text(QStringLiteral("pinFor")).arg(name);)" << QStringList{"pinFor"};
    QTest::newRow("L::of() with a plain literal") << "a.cpp" << R"(L::of().text("cast"))" << QStringList{"cast"};
    QTest::newRow("a locale's texts") << "a.cpp" << R"(L::lookupL(locale).text(u"cast"_s))" << QStringList{"cast"};
    QTest::newRow("the singleton") << "a.cpp" << R"(LTexts::instance().text(QLatin1String("cast")))"
                                   << QStringList{"cast"};
    QTest::newRow("an L parameter") << "a.cpp"
                                    << "QString f(const L &l)\n{\n    return ok ? l.text(u\"newSeason\"_s) : "
                                       "l.text(u\"newEpisode\"_s);\n}\n"
                                    << QStringList{"newSeason", "newEpisode"};
    QTest::newRow("an L pointer") << "a.cpp" << "void f(const L *texts) { texts->text(\"cast\"); }"
                                  << QStringList{"cast"};
    QTest::newRow("the file's helper")
        << "a.cpp"
        << "namespace {\nQString text(const char *name)\n{\n    return L::of().text(QString::fromLatin1(name));\n}\n}\n"
           "void f() { bar.show(text(\"navHome\")); g(text(\"navSearch\")); }\n"
        << QStringList{"navHome", "navSearch"};
    QTest::newRow("other text() calls are no lookups")
        << "a.cpp" << R"(r.text(QStringLiteral("name")); item->text("x"); JsonReader::text("y"); text("z");)"
        << QStringList{};
    QTest::newRow("a member helper is no lookup")
        << "a.h" << "class A\n{\n    QString text(const char *name) const;\n};\nvoid f() { text(\"z\"); }\n"
        << QStringList{};
    QTest::newRow("QML texts and members")
        << "A.qml" << "Text { text: L.signInTitle; font: L.language, L.themeName(id) }\n"
        << QStringList{"L.signInTitle", "L.language", "L.themeName"};
    QTest::newRow("QML text() by name") << "A.qml" << R"(Text { text: L.text("cast") })"
                                        << QStringList{"L.text", "cast"};
    QTest::newRow("QML: another object's L is not the singleton")
        << "A.qml" << "Text { text: Kit.L.x + model.L.y + myL.z }" << QStringList{};
}

void TestTextKeys::findsEveryFormOfLookup()
{
    QFETCH(QString, file);
    QFETCH(QString, source);
    QFETCH(QStringList, found);
    QStringList names;
    for (const Use &use : uses(file, source))
        names.append(use.qml ? QStringLiteral("L.") + use.name : use.name);
    QCOMPARE(names, found);
}

void TestTextKeys::everyNameTheCodeUsesExists()
{
    const QString sourceDir = qEnvironmentVariable("ORVELO_SOURCE_DIR");
    QVERIFY2(!sourceDir.isEmpty(), "ORVELO_SOURCE_DIR is not set");
    const QDir app(sourceDir + QStringLiteral("/app"));
    QVERIFY(app.exists());

    const QSet<QString> english = keyNames(LEn::instance());
    const QSet<QString> dutch = keyNames(LNl::instance());
    const QSet<QString> members = singletonMembers();
    QVERIFY(members.contains(QStringLiteral("language")) && members.contains(QStringLiteral("themeName")));
    QVERIFY(!members.contains(QStringLiteral("cast"))); // a text, not a member

    QStringList missing;
    QSet<QString> cppFolders;
    QSet<QString> qmlFolders;
    QDirIterator it(app.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml"),
                                 QStringLiteral("*.js")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QString relative = app.relativeFilePath(path);
        for (const Use &use : uses(relative, QString::fromUtf8(file.readAll()))) {
            if (use.qml && members.contains(use.name))
                continue;
            (use.qml ? qmlFolders : cppFolders).insert(relative.section(QLatin1Char('/'), 0, 0));
            QStringList languages;
            if (!english.contains(use.name))
                languages.append(QStringLiteral("English"));
            if (!dutch.contains(use.name))
                languages.append(QStringLiteral("Dutch"));
            if (!languages.isEmpty())
                missing.append(QStringLiteral("%1: \"%2\" is not in %3")
                                   .arg(use.where, use.name, languages.join(QStringLiteral(" and "))));
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("unknown text names:\n  ") + missing.join(u"\n  ")));
    // The scan reached the code: texts are looked up from C++ and QML in
    // more than one part of the program.
    QVERIFY2(cppFolders.size() >= 2, qPrintable(QStringList(cppFolders.cbegin(), cppFolders.cend()).join(u' ')));
    QVERIFY2(qmlFolders.size() >= 2, qPrintable(QStringList(qmlFolders.cbegin(), qmlFolders.cend()).join(u' ')));
}

ORVELO_TEST_MAIN(TestTextKeys)
#include "test_text_keys.moc"
