import QtQuick
import Orvelo
import Orvelo.Core

// Stands around the application's navigator (its content): the banner a
// few minutes before the screen-time stop, and while the profile is
// blocked the block page over everything. While blocked the content takes
// neither the pointer nor the focus, so the focus model moves only within
// the block page and the dialogs above it; the back keys close those
// dialogs and nothing else.
FocusScope {
    id: gate
    objectName: "screenTimeGate"
    default property alias content: holder.data
    readonly property bool blocked: gateState.blocked

    ScreenTimeGateState { id: gateState }

    FocusScope {
        id: holder
        anchors.fill: parent
        enabled: !gateState.blocked
        focus: !gateState.blocked
    }

    ScreenTimeWarning {
        objectName: "screenTimeWarning"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 24
        visible: gateState.warning
        text: gateState.warningText
    }

    FocusScope {
        id: overlay
        objectName: "screenTimeOverlay"
        anchors.fill: parent
        visible: gateState.blocked
        focus: gateState.blocked

        // Nothing reaches the pages below: no click, no wheel, no hover.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: (wheel) => { wheel.accepted = true }
        }
        Loader {
            anchors.fill: parent
            focus: true
            active: gateState.blocked
            sourceComponent: BlockPage { focus: true }
        }
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back)
                event.accepted = true
        }
    }
}
