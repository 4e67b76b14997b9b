import QtQuick
import QtQuick.Controls
import QtTest
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The home page's view: the initial focus with and without a hero, the
// hero's title and facts, the "nothing to show" line, the notice of a
// failed first load with its "Try again", and the focus of a tile whose
// rows are made again under a dialog.
TestCase {
    id: test
    name: "HomeScreen"
    when: windowShown
    visible: true
    width: 1200
    height: 800

    // The root view every page stands in, as the application's own is: the
    // focus kit then takes each test's page for a page of its own, not for
    // the one before made again (whose focused element went with it).
    Component.onCompleted: Kit.FocusNavigator.install(test)

    Component {
        id: homeComponent
        HomeScreen {
            width: test.width
            height: test.height
            focus: true
        }
    }

    function card(id) {
        return { id: id, type: "Movie", title: "Title " + id, poster: "/poster/" + id + ".png" }
    }

    function find(parent, name) {
        if (!parent)
            return null
        if (parent.objectName === name)
            return parent
        const lists = [parent.children, parent.resources]
        for (const list of lists) {
            if (!list)
                continue
            for (let i = 0; i < list.length; ++i) {
                const found = find(list[i], name)
                if (found)
                    return found
            }
        }
        if (parent.contentItem && parent.contentItem !== parent) {
            const found = find(parent.contentItem, name)
            if (found)
                return found
        }
        return null
    }

    function test_withAHeroPlayHasTheInitialFocus() {
        sessionDriver.storeHome({
            hero: { id: "h1", type: "Movie", title: "Heat", year: 1995, contentRating: "R",
                    runtimeMinutes: 170, genres: ["Crime", "Drama", "Thriller"], backdrop: "/backdrop/h1.png" },
            sections: [{ kind: "continue", items: [card("c1"), card("c2")] }]
        })
        const page = createTemporaryObject(homeComponent, test)
        verify(page.homeState.hasData)
        const play = find(page, "heroPlay")
        verify(play !== null)
        tryVerify(() => play.activeFocus, 20000)
        compare(play.text, "Play")
        compare(find(page, "heroMoreInfo").text, "More info")
        compare(find(page, "heroTitle").text, "HEAT")
        compare(find(page, "heroFacts").text, "1995  ·  R  ·  170 min  ·  Crime  ·  Drama")
        compare(find(page, "homeHero").height, 504) // 42 % of 1200
        compare(find(page, "homeNothing").visible, false)
        const row = find(page, "homeRow0")
        compare(find(row, "rowTitle").text, "CONTINUE WATCHING")
        waitForRendering(page)
        verify(!find(row, "tile0").activeFocus)
    }

    function test_withoutAHeroTheFirstTileHasTheInitialFocus() {
        sessionDriver.storeHome({
            sections: [{ kind: "continue", items: [] },
                       { kind: "recent", title: "Films", items: [card("f1"), card("f2")] },
                       { kind: "watchlist", items: [card("w1")] }]
        })
        const page = createTemporaryObject(homeComponent, test)
        const first = find(page, "homeRow0")
        compare(find(first, "rowTitle").text, "NEW IN FILMS")
        tryVerify(() => find(first, "tile0").activeFocus, 20000)
        compare(find(page, "homeHero").visible, false)
        compare(find(page, "homeHero").height, 0)
    }

    Component {
        id: dialogComponent
        Kit.DialogFrame {
            args: ({ title: "Answer" })
            Button { objectName: "answer"; width: 100; height: 40 }
        }
    }

    function focused() {
        return test.Window.window ? test.Window.window.activeFocusItem : null
    }

    // The rows rebuilt while a dialog opened from a tile is up (its answer
    // made the home load again), the dialog's close puts the focus back
    // on that tile's place: the new first row's own first focus does not
    // take it to its first tile.
    function test_rowsRebuiltUnderADialogKeepTheFocusWhereItStood() {
        const films = { kind: "recent", title: "Films", items: [card("f1"), card("f2")] }
        const watchlist = { kind: "watchlist", items: [card("w1"), card("w2"), card("w3")] }
        sessionDriver.storeHome({ sections: [films, watchlist] })
        const page = createTemporaryObject(homeComponent, test)
        tryVerify(() => find(find(page, "homeRow0"), "tile0").activeFocus, 20000)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Right)
        tryVerify(() => focused() && focused().card && focused().card.id === "w2", 20000)
        const dialog = createTemporaryObject(dialogComponent, test)
        dialog.open()
        tryCompare(dialog, "opened", true, 20000)
        findChild(dialog.contentItem, "answer").forceActiveFocus()
        // A new first row: every row is made again, the tile too.
        sessionDriver.serveHome({ sections: [{ kind: "recent", title: "Shows", items: [card("s1"), card("s2")] },
                                             watchlist] })
        try {
            page.homeState.reload()
            // While the list swaps its rows a row may stand without its title yet.
            tryVerify(() => {
                const title = find(find(page, "homeRow0"), "rowTitle")
                return title !== null && title.text === "NEW IN SHOWS"
            }, 20000)
            tryVerify(() => find(find(page, "homeRow0"), "tile0") !== null, 20000)
            verify(loopDriver.drain())
        } finally {
            sessionDriver.restoreServer()
        }
        dialog.close()
        tryCompare(dialog, "visible", false, 20000)
        verify(loopDriver.drain())
        // The new first row's tile asks for its first focus while the old
        // tile still stands (the list makes the new rows before it lets the
        // old ones go); held while the dialog has the focus, it is asked
        // again as the dialog closes, and then the keeper puts the focus
        // back in the old tile's place instead.
        const kept = find(find(page, "homeRow1"), "tile1")
        verify(kept !== null && kept.activeFocus,
               "the focus is on " + (focused() && focused().card ? focused().card.id : focused()))
    }

    function test_nothingToShow() {
        sessionDriver.storeHome({ sections: [{ kind: "recent", items: [] }] })
        const page = createTemporaryObject(homeComponent, test)
        const line = find(page, "homeNothing")
        verify(line.visible)
        compare(line.text, "Nothing to show yet. Add a library on the server.")
        compare(page.homeState.rows.count, 0)
    }

    Component {
        id: spyComponent
        SignalSpy { signalName: "refreshingChanged" }
    }

    function test_pullingPastTheTopLoadsAgain() {
        sessionDriver.storeHome({ sections: [{ kind: "recent", title: "Films", items: [card("f1"), card("f2")] }] })
        const page = createTemporaryObject(homeComponent, test)
        const spy = createTemporaryObject(spyComponent, test, { target: page.homeState })
        const list = find(page, "homeList")
        // A short pull is no refresh.
        mouseDrag(list, 400, 100, 0, 40, Qt.LeftButton, Qt.NoModifier, 20)
        tryVerify(() => !list.moving, 20000)
        compare(spy.count, 0)
        // Past the threshold: a refresh runs (and ends, with no server to ask).
        mousePress(list, 400, 100)
        for (let y = 110; y <= 400; y += 10)
            mouseMove(list, 400, y, 5)
        verify(page.pull >= page.pullThreshold)
        verify(find(page, "homePull").visible)
        mouseRelease(list, 400, 400)
        tryVerify(() => spy.count >= 2, 20000)
        verify(!page.homeState.refreshing)
    }

    function test_aFailedFirstLoadShowsTheNoticeWithTryAgainFocused() {
        sessionDriver.useUnreachableServer()
        try {
            sessionDriver.storeHome({ hero: 5 }) // a copy that does not read
            const page = createTemporaryObject(homeComponent, test)
            verify(!page.homeState.hasData)
            verify(find(page, "homeSpinner").visible)
            const notice = find(page, "homeProblem")
            tryVerify(() => notice.visible, 20000)
            compare(find(notice, "problemMessage").text, Kit.ErrorText.errorText("network"))
            const retry = find(notice, "problemRetry")
            compare(retry.text, "Try again")
            tryVerify(() => retry.activeFocus, 20000)
        } finally {
            sessionDriver.restoreServer()
        }
    }
}
