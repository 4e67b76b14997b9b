import QtQuick
import QtTest
import Orvelo
import Orvelo.Core

TestCase {
    id: test
    name: "Root"
    when: windowShown
    width: 800
    height: 600

    Component {
        id: rootComponent
        OrveloApp { anchors.fill: parent }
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

        sessionDriver.go(Stage.Connect)
        const connect = switcher.current
        verify(connect !== splash)
        compare(switcher.currentStage, Stage.Connect)
        // Half-way through the fade both screens stand.
        wait(100)
        verify(connect.opacity > 0 && connect.opacity < 1)
        verify(splash.opacity > 0 && splash.opacity < 1)
        tryCompare(connect, "opacity", 1, 1000)
        tryVerify(() => switcher.children.length === 1 + switcher.fixedChildren, 1000)
    }
}
