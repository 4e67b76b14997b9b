import QtQuick
import QtTest
import Orvelo

TestCase {
    name: "Root"
    when: windowShown
    width: 800
    height: 600

    Component {
        id: rootComponent
        OrveloApp { anchors.fill: parent }
    }

    function test_rootViewLoads() {
        const root = createTemporaryObject(rootComponent, this)
        verify(root !== null, "the root view is created from the Orvelo module")
    }
}
