import QtQuick
import QtTest
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The connect screen from the keyboard alone, and its frame's breakpoint.
// The test's items stand in `stage`: a TestCase itself is not visible.
Item {
    id: stage
    width: 1000
    height: 700

    Component.onCompleted: Kit.FocusNavigator.install(stage)

    Component {
        id: screenComponent
        ConnectScreen { anchors.fill: parent; focus: true }
    }
    Component {
        id: frameComponent
        AuthFrame { height: 600 }
    }

    TestCase {
        id: test
        name: "ConnectScreen"
        when: windowShown

        function test_frameBreakpoint() {
            const frame = createTemporaryObject(frameComponent, stage, { width: 820 })
            verify(!frame.wide, "820 shows one column")
            frame.width = 821
            verify(frame.wide, "821 shows the two halves")
        }

        function test_keyboardOnlyAttemptShowsTheError() {
            const screen = createTemporaryObject(screenComponent, stage)
            const field = findChild(screen, "addressField")
            tryVerify(() => field.input.activeFocus, 20000, "the address field has the focus at first")
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            const line = findChild(screen, "errorLine")
            tryVerify(() => line.visible, 20000, "an error line stands under the form")
            compare(line.message, Kit.ErrorText.errorText("invalid_address"))
            verify(line.message !== "")
            verify(findChild(screen, "connectButton").enabled, "the button is enabled again")
        }
    }
}
