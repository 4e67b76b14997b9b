import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The remote for a cast: the TV's name, the title, the state, the position
// slider with its times, rewind, play/pause and forward, and Stop casting.
// Leaving the page ends the cast (its state does that).
Kit.VideoTheme {
    id: page
    property string castId
    property string itemId
    property string title
    property string deviceName
    property string method: "DirectPlay"
    property real startSeconds: 0
    property var durationSeconds: undefined
    readonly property CastRemoteState remote: remoteState

    CastRemoteState {
        id: remoteState
        castId: page.castId
        itemId: page.itemId
        title: page.title
        deviceName: page.deviceName
        method: page.method
        startSeconds: page.startSeconds
        durationSeconds: page.durationSeconds
    }
    Component.onCompleted: {
        remoteState.initialise()
        playFocus.requestFocus()
    }
    // The play button takes the focus once the page shows (it may replace
    // the player only after the device picker closed).
    Kit.FocusNode {
        id: playFocus
        item: playButton
    }

    Rectangle {
        anchors.fill: parent
        color: Ov.ink
    }

    Kit.IconButton {
        objectName: "castBack"
        x: 24
        y: 24
        iconName: "arrow_back"
        text: L.back
        onClicked: Navigator.pop()
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 620)
        spacing: 14

        Kit.Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "cast_connected"
            size: 72
            color: Ov.bulb
        }
        Kit.Label {
            objectName: "castDevice"
            anchors.horizontalCenter: parent.horizontalCenter
            text: remoteState.deviceLine
            color: Ov.bulb
        }
        Text {
            objectName: "castTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: remoteState.title
            textFormat: Text.PlainText
            font: ThemeText.headlineMedium
            color: Ov.text
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "castStatus"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: remoteState.statusText
            textFormat: Text.PlainText
            font: ThemeText.bodyMedium
            color: Ov.muted
        }
        Kit.RemoteSlider {
            width: parent.width
            Kit.FocusSlider {
                id: slider
                objectName: "castSlider"
                readonly property bool known: remoteState.duration > 0
                from: 0
                to: known ? remoteState.duration : 1
                enabled: known
                value: known ? Math.max(0, Math.min(remoteState.shownPosition, remoteState.duration)) : 0
                onMoved: remoteState.drag(value)
                onPressedChanged: if (!pressed) remoteState.release(value)
                Keys.onLeftPressed: remoteState.release(Math.max(0, value - 10))
                Keys.onRightPressed: remoteState.release(value + 10)
            }
        }
        Item {
            width: parent.width
            height: startTime.implicitHeight
            Text {
                id: startTime
                text: remoteState.positionText
                font.family: ThemeText.monoFamily
                color: Ov.muted
            }
            Text {
                anchors.right: parent.right
                text: remoteState.durationText
                font.family: ThemeText.monoFamily
                color: Ov.muted
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            Kit.IconButton {
                id: rewindButton
                objectName: "castRewind"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "replay_30"
                text: L.castRewind
                onClicked: remoteState.rewind()
                KeyNavigation.right: playButton
            }
            Kit.IconButton {
                id: playButton
                objectName: "castPlayPause"
                width: 64
                height: 64
                tonal: true
                iconName: remoteState.playing ? "pause" : "play_arrow"
                text: remoteState.playing ? L.castPause : L.castPlay
                onClicked: remoteState.togglePlay()
                KeyNavigation.left: rewindButton
                KeyNavigation.right: forwardButton
                KeyNavigation.down: stopButton
            }
            Kit.IconButton {
                id: forwardButton
                objectName: "castForward"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "forward_30"
                text: L.castForward
                onClicked: remoteState.forward()
                KeyNavigation.left: playButton
            }
        }
        Kit.OutlinedButton {
            id: stopButton
            objectName: "castStop"
            anchors.horizontalCenter: parent.horizontalCenter
            iconName: "stop"
            text: L.castStop
            onClicked: remoteState.stopCasting()
            KeyNavigation.up: playButton
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: L.castNote
            textFormat: Text.PlainText
            font: ThemeText.bodySmall
            color: Ov.subtle
            wrapMode: Text.Wrap
        }
    }
}
