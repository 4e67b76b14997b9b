// Palettes from the theme file, and the palette in force where an item
// stands (Ov): scopes, the forced dark theme and the timed change.
#include "test_program.h"
#include "core/style/palettes.h"
#include "core/style/theme.h"
#include "main/app_main.h"
#include "main/fonts.h"
#include "manual_animation_driver.h"
#include "task_wait.h"

#include <QAbstractAnimation>
#include <QDirIterator>
#include <QFontDatabase>
#include <QResource>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Writes one palette as JSON text. extra is spliced in ahead of the first entry and must bring its
// own trailing comma. ink is raw JSON, quotes included, so a case can pass something that is not
// text: palette({}, "12") yields "ink":12.
QByteArray palette(const QByteArray &extra = {}, const QByteArray &ink = "\"#06070B\"")
{
    // Every colour the parser requires has to be here, since a missing one fails the load and
    // would break the cases that expect a valid file.
    return "{" + extra + "\"ink\":" + ink + R"(,"surface":"#0F1118","raised":"#141722","hover":"#181B26",)"
           R"("line":"#1D212E","line-strong":"#2E3446","text":"#EDEFF5","muted":"#B9BFD0",)"
           R"("subtle":"#9AA1B5","bulb":"#FFB23F","bulb-bright":"#FFD08A","on-bulb":"#06070B",)"
           R"("on-air":"#FF5A4E","ok":"#4FD1A1"})";
}

// Differs from the built-in palette in id, darkness and ink alone, so the ink is enough to tell
// which palette an item reads. QColor::fromRgb ignores the alpha bits, so 0xF5F5F5 comes out
// opaque.
OrveloPalette named(const QString &id, bool dark, QRgb ink)
{
    OrveloPalette p = OrveloPalette::builtIn();
    p.id = id;
    p.isDark = dark;
    p.ink = QColor::fromRgb(ink);
    return p;
}

// The callers use the result without a null check, so this has to yield a Theme even for an item
// that had none before.
Theme *theme(QObject *object)
{
    return Theme::of(object, true);
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots, so the types are registered by the time the
    // first case attaches a Theme.
    void initTestCase();
    void assetKeepsTheFileOrder();
    void orderIsTheFileOrder();
    void colours_data();
    void colours();
    void schemeAndDefault_data();
    void schemeAndDefault();
    void brokenFilesFail_data();
    void brokenFilesFail();
    void byIdFallsBack_data();
    void byIdFallsBack();
    void paletteInForceComesFromTheNearestScope();
    void videoThemeForcesDark();
    void scopesMovingAndComingLate();
    void changeSwitchesAtTheMidpoint();
    void qmlItemsAndPopupsReadTheirScope();
    void bundledFontsLoadInPlace();

private:
    // Owned by the test object through its parent and shared by the cases; the QML case builds its
    // component on it.
    QQmlEngine *m_engine = nullptr;
};

void TestTheme::initTestCase()
{
    // Registers the attached type, so items get their Theme the way QML
    // attaches it.
    m_engine = new QQmlEngine(this);
    registerOrveloQml(m_engine);
}

void TestTheme::assetKeepsTheFileOrder()
{
    const Palettes palettes = Palettes::load();
    QStringList ids;
    for (const OrveloPalette &p : palettes.list())
        ids.append(p.id);
    QCOMPARE(ids, QStringList({"orvelo", "crimson", "midnight", "emerald", "neon", "daylight", "rose", "ocean",
                               "sage", "lavender"}));
    QCOMPARE(palettes.defaultId(), QStringLiteral("orvelo"));
    // The file's entry and the palette compiled into the program are two copies of the same data.
    // Changing a colour in one without the other fails here.
    QCOMPARE(palettes.byId(QStringLiteral("orvelo")), OrveloPalette::builtIn());
    QVERIFY(!palettes.byId(QStringLiteral("daylight")).isDark);
}

void TestTheme::orderIsTheFileOrder()
{
    // Not alphabetical: the order the file writes.
    const Palettes palettes = Palettes::parse(
        "{\"themes\":{\"zeta\":" + palette() + ",\"alpha\":" + palette() + ",\"mid\":" + palette() + "}}");
    QStringList ids;
    for (const OrveloPalette &p : palettes.list())
        ids.append(p.id);
    // QJsonObject keeps its keys sorted, so walking one would give alpha, mid, zeta. The parser
    // has to take the order from the text itself.
    QCOMPARE(ids, QStringList({"zeta", "alpha", "mid"}));
}

void TestTheme::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("upper case") << "#FFB23F" << true << QColor(0xFF, 0xB2, 0x3F, 0xFF);
    QTest::newRow("lower case") << "#ffb23f" << true << QColor(0xFF, 0xB2, 0x3F, 0xFF);
    // The alpha comes first, as in Qt's own #AARRGGBB: 80 is the alpha and FFB23F the colour,
    // while the QColor constructor takes the alpha last.
    QTest::newRow("eight digits carry the alpha") << "#80FFB23F" << true << QColor(0xFF, 0xB2, 0x3F, 0x80);
    // Fully transparent black is a proper colour and must not be mistaken for a failed parse.
    QTest::newRow("eight digits, transparent") << "#00000000" << true << QColor(0, 0, 0, 0);
    // QColor itself would read #RGB as a short form; theme files accept six or eight digits and no
    // other length from this table.
    QTest::newRow("three digits") << "#FB3" << false << QColor();
    QTest::newRow("five digits") << "#FFB23" << false << QColor();
    QTest::newRow("seven digits") << "#FFB23F0" << false << QColor();
    QTest::newRow("ten digits") << "#FFB23F00FF" << false << QColor();
    QTest::newRow("no hash") << "FFB23F" << false << QColor();
    QTest::newRow("not hexadecimal") << "#GGB23F" << false << QColor();
    // Common number conversions such as strtoul accept a leading sign or space, so the digits have
    // to be checked one by one and not just converted.
    QTest::newRow("sign") << "#+FB23F" << false << QColor();
    QTest::newRow("space") << "# FB23F" << false << QColor();
    QTest::newRow("empty") << "" << false << QColor();
}

void TestTheme::colours()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QColor, colour);

    const auto parsed = Palettes::parseColor(text);
    QCOMPARE(parsed.has_value(), valid);
    // The comparison above has already returned on a mismatch, so the optional holds a value
    // whenever this branch reads it.
    if (valid)
        QCOMPARE(parsed->rgba(), colour.rgba());

    // In a theme file, a colour that does not read fails the whole load.
    const QByteArray file = "{\"themes\":{\"p\":" + palette({}, "\"" + text.toUtf8() + "\"") + "}}";
    if (valid) {
        QCOMPARE(Palettes::parse(file).list().first().ink.rgba(), colour.rgba());
    } else {
        // One unreadable colour rejects the file as a whole; no partly filled palette comes back.
        QVERIFY_THROWS_EXCEPTION(PaletteError, Palettes::parse(file));
    }
}

void TestTheme::schemeAndDefault_data()
{
    // Both entries carry their own trailing comma because they are spliced in front of other
    // entries; an empty value leaves the entry out.
    QTest::addColumn<QByteArray>("scheme"); // the palette's "scheme" entry, or empty
    QTest::addColumn<QByteArray>("def");    // the file's "default" entry, or empty
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("defaultId");

    QTest::newRow("light") << QByteArray("\"scheme\":\"light\",") << QByteArray() << false << "orvelo";
    // The match is exact and case-sensitive: only "light" makes a light palette, and every other
    // value here falls back to dark.
    QTest::newRow("Light is dark") << QByteArray("\"scheme\":\"Light\",") << QByteArray() << true << "orvelo";
    QTest::newRow("dark") << QByteArray("\"scheme\":\"dark\",") << QByteArray() << true << "orvelo";
    QTest::newRow("no scheme") << QByteArray() << QByteArray() << true << "orvelo";
    // A scheme of the wrong type is tolerated and read as dark, unlike a colour or a default of
    // the wrong type, which fails the load.
    QTest::newRow("scheme not text") << QByteArray("\"scheme\":1,") << QByteArray() << true << "orvelo";
    QTest::newRow("default given") << QByteArray() << QByteArray("\"default\":\"p\",") << true << "p";
    // Null counts as not given, so the default is the built-in id even though this file has no
    // palette of that name.
    QTest::newRow("default null") << QByteArray() << QByteArray("\"default\":null,") << true << "orvelo";
}

void TestTheme::schemeAndDefault()
{
    QFETCH(QByteArray, scheme);
    QFETCH(QByteArray, def);
    QFETCH(bool, dark);
    QFETCH(QString, defaultId);
    const Palettes palettes = Palettes::parse("{" + def + "\"themes\":{\"p\":" + palette(scheme) + "}}");
    QCOMPARE(palettes.list().first().isDark, dark);
    QCOMPARE(palettes.defaultId(), defaultId);
}

void TestTheme::brokenFilesFail_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not JSON") << QByteArray("{\"themes\":");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a list") << QByteArray("[]");
    QTest::newRow("no themes") << QByteArray("{\"default\":\"orvelo\"}");
    QTest::newRow("themes not an object") << QByteArray("{\"themes\":[]}");
    QTest::newRow("palette not an object") << QByteArray("{\"themes\":{\"p\":\"#000000\"}}");
    // Valid JSON with a good ink, but the other colours are absent; there is no filling in from
    // the built-in palette.
    QTest::newRow("colour missing") << QByteArray(R"({"themes":{"p":{"ink":"#000000"}}})");
    QTest::newRow("colour not text") << QByteArray("{\"themes\":{\"p\":" + palette({}, "12") + "}}");
    QTest::newRow("colour null") << QByteArray("{\"themes\":{\"p\":" + palette({}, "null") + "}}");
    // A number is refused here, whereas null is accepted as absent in the scheme and default
    // cases.
    QTest::newRow("default not text") << QByteArray("{\"default\":3,\"themes\":{\"p\":" + palette() + "}}");
}

void TestTheme::brokenFilesFail()
{
    QFETCH(QByteArray, json);
    // The exception must be a PaletteError; one of another type fails the case as surely as none
    // at all.
    QVERIFY_THROWS_EXCEPTION(PaletteError, Palettes::parse(json));
}

void TestTheme::byIdFallsBack_data()
{
    QTest::addColumn<QString>("defaultId");
    QTest::addColumn<QString>("asked"); // "-" for none
    QTest::addColumn<QString>("answer");

    QTest::newRow("none gives the default") << "b" << "-" << "b";
    QTest::newRow("unknown gives the default") << "b" << "zz" << "b";
    QTest::newRow("known gives itself") << "b" << "a" << "a";
    // The file holds only a and b, so a default of zz finds nothing and the lookup ends at the
    // built-in palette. The order is the asked id, then the file's default, then the built-in one.
    QTest::newRow("default names nothing") << "zz" << "-" << "orvelo";
    QTest::newRow("unknown, default names nothing") << "zz" << "yy" << "orvelo";
}

void TestTheme::byIdFallsBack()
{
    QFETCH(QString, defaultId);
    QFETCH(QString, asked);
    QFETCH(QString, answer);
    const Palettes palettes = Palettes::parse("{\"default\":\"" + defaultId.toUtf8() + "\",\"themes\":{\"a\":"
                                              + palette() + ",\"b\":" + palette() + "}}");
    // The column holds plain strings, so "-" stands in for an absent id, which is not the same as
    // an unknown one.
    const auto id = asked == QLatin1String("-") ? std::nullopt : std::optional<QString>(asked);
    QCOMPARE(palettes.byId(id).id, answer);
    // A Palettes without any file behind it still answers, with the built-in palette, whatever id
    // is asked.
    QCOMPARE(Palettes().byId(id), OrveloPalette::builtIn());
}

void TestTheme::paletteInForceComesFromTheNearestScope()
{
    const OrveloPalette light = named(QStringLiteral("daylight"), false, 0xF5F5F5);
    const OrveloPalette crimson = named(QStringLiteral("crimson"), true, 0x0A0607);

    // Declared from the outside in. Locals are destroyed in reverse, so each child leaves its
    // parent before the parent's destructor could try to delete an object on the stack.
    QQuickItem root;
    QQuickItem page(&root);
    page.setParentItem(&root);
    QQuickItem leaf(&page);
    leaf.setParentItem(&page);

    // Outside every scope: the built-in palette.
    Theme *atLeaf = theme(&leaf);
    QCOMPARE(atLeaf->palette(), OrveloPalette::builtIn());
    // ov() is asked about page before this case has called theme() on it, so the lookup must work
    // for an item that was not set up first.
    QCOMPARE(ov(&page), OrveloPalette::builtIn());

    QSignalSpy leafChanged(atLeaf, &Theme::paletteChanged);
    theme(&root)->setPalette(light);
    QCOMPARE(atLeaf->palette(), light);
    QCOMPARE(atLeaf->ink(), QColor::fromRgb(0xF5F5F5));
    QVERIFY(!atLeaf->isDark());
    QCOMPARE(ov(&page), light);
    // One change at the root reaches the leaf two levels down as exactly one signal, so bindings
    // on it are not evaluated again for nothing.
    QCOMPARE(leafChanged.count(), 1);

    // A nearer scope wins below it.
    theme(&page)->setPalette(crimson);
    QCOMPARE(atLeaf->palette(), crimson);
    // A scope works downwards only: the palette set on page leaves its parent as it was.
    QCOMPARE(theme(&root)->palette(), light);

    // Dropping it gives the outer one again.
    theme(&page)->resetPalette();
    QCOMPARE(atLeaf->palette(), light);

    // The same palette set again tells nobody.
    leafChanged.clear();
    theme(&root)->setPalette(light);
    // Setting an equal palette is recognised by value, so readers below the scope are spared a
    // needless update.
    QCOMPARE(leafChanged.count(), 0);
}

void TestTheme::videoThemeForcesDark()
{
    const OrveloPalette light = named(QStringLiteral("daylight"), false, 0xF5F5F5);
    const OrveloPalette midnight = named(QStringLiteral("midnight"), true, 0x05070F);

    QQuickItem root;
    QQuickItem video(&root);
    video.setParentItem(&root);
    QQuickItem player(&video);
    player.setParentItem(&video);
    // This item gets no palette of its own; it only filters what comes from above, and does so for
    // everything beneath it.
    theme(&video)->setForceDark(true);
    Theme *atPlayer = theme(&player);

    theme(&root)->setPalette(light);
    // The palette above is light, so the player gets the built-in one instead. The filter does not
    // reach up: root keeps its light palette.
    QCOMPARE(atPlayer->palette(), OrveloPalette::builtIn());
    QCOMPARE(theme(&root)->palette(), light);

    theme(&root)->setPalette(midnight);
    // A palette that is already dark passes through unchanged, so the player follows the app's
    // theme here.
    QCOMPARE(atPlayer->palette(), midnight);

    // Outside the app theme it is the built-in palette too.
    theme(&root)->resetPalette();
    QCOMPARE(atPlayer->palette(), OrveloPalette::builtIn());
}

void TestTheme::scopesMovingAndComingLate()
{
    const OrveloPalette light = named(QStringLiteral("rose"), false, 0xFFF0F0);
    const OrveloPalette dark = named(QStringLiteral("emerald"), true, 0x050A07);

    // Items that read the palette before a scope above them exists.
    QQuickItem left;
    QQuickItem right;
    QQuickItem child;
    QQuickItem grandchild(&child);
    grandchild.setParentItem(&child);
    // Attached while the item's whole chain has no scope, so the reader starts on the built-in
    // palette and must learn of later ones by itself.
    Theme *reader = theme(&grandchild);
    QCOMPARE(reader->palette(), OrveloPalette::builtIn());

    // The move touches the reader's parent, not the reader, and left becomes a scope only
    // afterwards. Both have to reach the grandchild.
    child.setParentItem(&left);
    theme(&left)->setPalette(light);
    theme(&right)->setPalette(dark);
    // The dark palette set on right just before must not show, as the reader does not stand under
    // it.
    QCOMPARE(reader->palette(), light);

    // The reading item moves to another scope.
    grandchild.setParentItem(&right);
    // setParentItem changes the visual parent while child stays the QObject owner, so the visual
    // parent has priority in the lookup.
    QCOMPARE(reader->palette(), dark);

    // A scope that goes away leaves its items the palette above: here the
    // reading item's owner, which stands under the light scope.
    grandchild.setParentItem(&child);
    child.setParentItem(&left);
    {
        // The inner block ends this item's life while the grandchild still stands in it. The
        // grandchild survives because child owns it, not scope.
        QQuickItem scope;
        scope.setParentItem(&left);
        theme(&scope)->setPalette(dark);
        grandchild.setParentItem(&scope);
        QCOMPARE(reader->palette(), dark);
    }
    // The dying scope leaves the grandchild without a visual parent, so the lookup goes on through
    // its owner: child, then left, which is light.
    QCOMPARE(reader->palette(), light);
    QVERIFY(fixtures::drain()); // the queued re-resolution after the scope's end
    // Asked again after the queued work has run, because the late re-resolution must arrive at the
    // same palette.
    QCOMPARE(reader->palette(), light);
}

void TestTheme::changeSwitchesAtTheMidpoint()
{
    // With this driver the animation time moves only through step(), so the values below do not
    // depend on how fast the machine is.
    fixtures::ManualAnimationDriver driver;
    driver.install();
    // The inks run from 0 to 200 in each channel and the change takes 200 ms, so a blended channel
    // equals the milliseconds passed.
    const OrveloPalette from = named(QStringLiteral("midnight"), true, 0x000000);
    const OrveloPalette to = named(QStringLiteral("daylight"), false, 0xC8C8C8);

    QQuickItem app;
    QQuickItem page(&app);
    page.setParentItem(&app);
    Theme *root = theme(&app);
    Theme *atPage = theme(&page);
    root->setChangeDuration(200);
    root->setPalette(from);
    // The first palette stands at once.
    QCOMPARE(atPage->palette(), from);
    // There is no earlier palette to blend from, so the change time set above does not apply to
    // the first one.
    QCOMPARE(root->themePalette(), from);

    root->setPalette(to);
    // The animation timer starts from the event loop, not inside setPalette(); steps made before
    // that would not move this change.
    QTRY_VERIFY(driver.isRunning()); // the animation timer starts
    // At 50 of 200 ms the two views differ: palette() is still wholly the old one, while
    // themePalette() on the scope itself is blending.
    driver.step(50);
    QCOMPARE(atPage->palette(), from);
    QCOMPARE(root->palette(), from);
    // The toolkit's colours blend linearly: a quarter of the way.
    QCOMPARE(root->themePalette().ink.red(), 50);
    QCOMPARE(root->themePalette().ink.blue(), 50);
    // The item below the scope does not see the blended colours: its themePalette() is still the
    // old one here and the new one at the end.
    QCOMPARE(atPage->themePalette(), from);

    // 50 + 50 = 100 of 200 ms. The switch needs more than half, so it comes with the next step, at
    // 110.
    driver.step(50); // exactly half-way: still the old palette
    QCOMPARE(atPage->palette(), from);
    driver.step(10);
    QCOMPARE(atPage->palette(), to);
    QCOMPARE(root->palette(), to);
    // At 110 ms the ink's channels stand near 110, not 200: palette() has switched while the blend
    // goes on.
    QVERIFY(root->themePalette().ink != to.ink);
    // 110 + 100 = 210 ms runs past the end on purpose; the blend must stop at the exact target and
    // not overshoot it.
    driver.step(100);
    QCOMPARE(root->themePalette(), to);
    QCOMPARE(atPage->themePalette(), to);

    // A change without a change time is at once.
    root->setChangeDuration(0);
    root->setPalette(from);
    QCOMPARE(atPage->palette(), from);
    // Read without a step of the driver, which shows that no animation is involved.
    QCOMPARE(root->themePalette(), from);
    // Gives the animations their normal clock back before the driver goes out of scope.
    driver.uninstall();
}

void TestTheme::qmlItemsAndPopupsReadTheirScope()
{
    QQmlComponent component(m_engine);
    component.setData(R"(
import QtQuick
import QtQuick.Controls
import Orvelo.Core
import Orvelo.Kit as Kit
Item {
    Item { objectName: "plain"; property color ink: Ov.ink }
    Kit.VideoTheme {
        Item { objectName: "player"; property color ink: Ov.ink; property bool dark: Ov.isDark }
    }
    Popup { Item { objectName: "inPopup"; property color ink: Ov.ink } }
    Item {
        Popup { contentItem: Item { objectName: "popupContent"; property color ink: Ov.ink } }
    }
}
)",
                      QUrl());
    // create() hands the object to the caller, so the unique_ptr deletes the whole tree at the
    // end. It gives null on a QML error, whose text the next line prints.
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    // Finds an item by its objectName and reads the property bound to Ov.ink. A name that is not
    // found gives an invalid colour, so the comparison fails cleanly instead of following a null
    // pointer.
    const auto ink = [&root](const char *name) {
        QObject *object = root->findChild<QObject *>(QLatin1String(name));
        return object ? object->property("ink").value<QColor>() : QColor();
    };
    const QColor builtIn = OrveloPalette::builtIn().ink;
    QCOMPARE(ink("plain"), builtIn);
    QCOMPARE(ink("inPopup"), builtIn);

    const OrveloPalette light = named(QStringLiteral("daylight"), false, 0xF5F5F5);
    // Set after the bindings were first evaluated, so the checks below prove that they are
    // notified and evaluate again.
    theme(root.get())->setPalette(light);
    QCOMPARE(ink("plain"), light.ink);
    QCOMPARE(ink("player"), builtIn); // the video theme stays dark
    QCOMPARE(ink("inPopup"), light.ink);
    // A Popup is not an Item, so its content has no unbroken chain of visual parents up to root.
    // The scope must be found all the same, for declared children and for an explicit contentItem.
    QCOMPARE(ink("popupContent"), light.ink);

    const OrveloPalette ocean = named(QStringLiteral("ocean"), true, 0x010A14);
    theme(root.get())->setPalette(ocean);
    // A dark palette passes the video theme, so the player now follows the app just as the popup
    // does.
    QCOMPARE(ink("player"), ocean.ink);
    QCOMPARE(ink("inPopup"), ocean.ink);
}

ORVELO_TEST_MAIN(TestTheme)
// Every bundled font is stored uncompressed, so the font database reads it
// where it lies instead of from a copy, and its families are known by the
// names the type styles use.
void TestTheme::bundledFontsLoadInPlace()
{
    // Walks the compiled-in resources and not the disk, with subfolders, so a newly bundled font
    // is covered without a change here.
    QDirIterator it(QStringLiteral(":/assets/fonts"), QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QResource resource(it.next());
        // Compressed data would have to be unpacked into a buffer first; only uncompressed data
        // can be used where it lies.
        QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
        ++files;
    }
    // With a wrong or empty folder the loop would check nothing and the next line could compare 0
    // with 0, so at least one file is required.
    QVERIFY(files > 0);
    // The loader reports how many fonts it loaded; a count below the number of files means that
    // one was left out or refused.
    QCOMPARE(loadBundledFonts(), files);
    const QStringList families = QFontDatabase::families();
    // The names must match exactly what the font files declare. The family doubles as the failure
    // message, so a missing one is named.
    for (const char *family : {"Inter Tight", "Big Shoulders Display", "JetBrains Mono", "Material Icons"})
        QVERIFY2(families.contains(QLatin1String(family)), family);
}

#include "test_theme.moc"
