import QtQuick
import QtTest
import Orvelo
import Orvelo.Core

TestCase {
    id: test
    name: "Root"
    when: windowShown
    visible: true
    width: 800
    height: 600

    Component {
        id: rootComponent
        OrveloApp { anchors.fill: parent }
    }

    Component {
        id: viewComponent
        RootView { anchors.fill: parent }
    }

    function switcherOf(root) {
        return findChild(root, "stageSwitcher")
    }

    function test_stagesCrossFadeAndKeepTheirScreen() {
        sessionDriver.go(Stage.Starting)
        const root = createTemporaryObject(rootComponent, test)
        verify(root !== null)
        const switcher = switcherOf(root)
        verify(switcher !== null)
        const splash = switcher.current
        compare(switcher.currentStage, Stage.Starting)
        compare(splash.opacity, 1, "the first screen shows without a fade")

        // A notification that leaves the stage alone keeps the screen.
        sessionDriver.notify()
        compare(switcher.current, splash)

        // Some frame of the fade shows both screens in part.
        let bothStood = false
        const look = () => {
            const connecting = switcher.current
            if (connecting !== splash && connecting.opacity > 0 && connecting.opacity < 1
                    && splash.opacity > 0 && splash.opacity < 1)
                bothStood = true
        }
        splash.opacityChanged.connect(look)
        sessionDriver.go(Stage.Connect)
        const connect = switcher.current
        verify(connect !== splash)
        compare(switcher.currentStage, Stage.Connect)
        tryCompare(connect, "opacity", 1, 20000)
        verify(bothStood, "the screens cross-fade")
        tryVerify(() => switcher.children.length === 1 + switcher.fixedChildren, 20000)
    }

    // The window's first frame: the logo alone; open() puts the
    // application behind it, whose splash adds the dots in the same place,
    // and the keys go to it.
    function test_firstFrameShowsTheLogoThenTheApplication() {
        sessionDriver.go(Stage.Starting)
        const view = createTemporaryObject(viewComponent, test)
        verify(view !== null)
        view.forceActiveFocus()
        compare(switcherOf(view), null, "the application is not loaded before open()")
        const logo = findChild(view, "logoImage")
        verify(logo !== null && logo.visible)
        compare(findChild(view, "bulb0").visible, false)
        const logoAt = logo.mapToItem(view, 0, 0)

        view.open()
        const switcher = switcherOf(view)
        verify(switcher !== null)
        verify(!logo.visible, "the first logo goes once the application stands")
        const splash = switcher.current
        const ownLogo = findChild(splash, "logoImage")
        verify(ownLogo.visible)
        compare(ownLogo.mapToItem(view, 0, 0), logoAt)
        verify(findChild(splash, "bulb0").visible)
        let focused = test.Window.activeFocusItem
        while (focused && focused !== switcher)
            focused = focused.parent
        verify(focused === switcher, "the keys go to the application")

        // Opening twice loads nothing anew.
        view.open()
        compare(switcherOf(view), switcher)
    }

    // The application's style fades a dialog out as it closes (the tests
    // run under the toolkit's plain style, which closes it at once): here
    // the fade lasts as long as the test, so it still runs when the window
    // goes.
    Transition {
        id: endlessExit
        NumberAnimation { property: "opacity"; to: 0; duration: 3600000 }
    }

    // The program ends while a dialog shows (its window deletes the root
    // view): the request ends, and the dialog, which its request's end
    // closes and which still fades out as the dialog host goes, closes
    // without an error.
    function test_aDialogOpenAsTheWindowGoesEndsCleanly() {
        sessionDriver.go(Stage.Starting)
        const view = createTemporaryObject(viewComponent, test)
        view.open()
        const host = findChild(view, "dialogHost")
        sessionDriver.stoppedByAdmin()
        tryVerify(() => host.newest !== null && host.newest.opened, 20000, "the notice shows")
        compare(DialogService.openCount, 1)
        host.newest.exit = endlessExit
        failOnWarning(/.*/)
        let gone = false
        view.Component.destruction.connect(() => { gone = true })
        view.destroy()
        tryVerify(() => gone, 20000, "the window's root is gone")
        compare(DialogService.openCount, 0, "the request ended")
    }
}
