import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The marker of a recording: a red dot while it runs ("recording"), a
// record icon when it is planned (any other state), a repeat icon when a
// series rule covers it; nothing, taking no space, without either.
//
//   RecDot { recordingState: programme.recording; series: programme.series; size: 14 }
Item {
    id: root

    // A recording state text, or undefined / null for none.
    property var recordingState
    property bool series: false
    property real size: 14

    readonly property bool hasState: root.recordingState !== undefined && root.recordingState !== null
    readonly property bool running: root.hasState && root.recordingState === "recording"
    readonly property string tooltip: L.language, root.running ? L.liveRecDotRecording
                                      : root.hasState ? L.liveRecDotPlanned
                                      : root.series ? L.liveRecDotSeries : ""

    visible: root.hasState || root.series
    implicitWidth: !root.visible ? 0 : root.running ? root.size : icons.implicitWidth
    implicitHeight: root.visible ? root.size : 0
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        visible: root.running
        anchors.centerIn: parent
        width: root.size * 0.7
        height: width
        radius: width / 2
        color: LiveLook.recordingRed
    }

    Row {
        id: icons
        visible: !root.running
        Kit.Icon {
            visible: root.hasState
            name: "radio_button_checked"
            size: root.size
            color: LiveLook.recordingRed
        }
        Kit.Icon {
            visible: root.series
            name: "repeat"
            size: root.size
            color: LiveLook.recordingRed
        }
    }

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered && root.tooltip !== ""
    ToolTip.text: root.tooltip
    ToolTip.delay: 500
}
