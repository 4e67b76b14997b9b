import QtQuick
import QtTest
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The root view carries the session's palette and locale; views read the
// palette in force where they stand.
TestCase {
    id: test
    name: "Theme"
    when: windowShown
    width: 400
    height: 300

    Component {
        id: rootComponent
        OrveloApp { anchors.fill: parent }
    }

    Component {
        id: treeComponent
        Item {
            property alias plain: plain
            property alias player: player
            Item { id: plain }
            Kit.VideoTheme { Item { id: player } }
        }
    }

    function test_rootCarriesTheSessionsPaletteAndLocale() {
        const root = createTemporaryObject(rootComponent, test)
        verify(root !== null)
        compare(root.Ov.palette.id, Session.palette.id)
        compare(root.Ov.bulb, Session.palette.bulb)
        compare(L.locale, Session.locale)
        compare(L.language, Session.locale === "nl" ? "nl" : "en")
    }

    function test_outsideTheAppThemeTheBuiltInPalette() {
        const tree = createTemporaryObject(treeComponent, test)
        compare(tree.plain.Ov.id, "orvelo")
        verify(tree.plain.Ov.isDark)
        compare(tree.player.Ov.id, "orvelo")
        compare(tree.player.Ov.themePalette.id, "orvelo")
    }

    function test_textsOfTheLanguage() {
        const before = L.locale
        L.locale = "nl"
        compare(L.langName("de"), "Duits")
        compare(L.wrappedListenKicker(1, 0), "1 boek, 0 podcastafleveringen")
        L.locale = "de"
        compare(L.language, "en")
        compare(L.langName("de"), "German")
        compare(L.cast, "Cast")
        L.locale = before
    }
}
