import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The listen player's bar at the bottom of the window: progress, artwork,
// title and chapter (or subtitle), back 15 s, play/pause, forward 30 s and
// stop. It takes no room without an item or while the item yields to music.
// Activating it outside its buttons opens the listen now page.
Item {
    id: bar
    objectName: "listenMiniBar"
    readonly property ListenNowState listen: listenState

    ListenNowState {
        id: listenState
    }

    visible: listenState.barShown
    implicitHeight: listenState.barShown ? 68 : 0
    clip: true

    Rectangle {
        anchors.fill: parent
        color: Ov.raised
    }
    Rectangle {
        objectName: "listenBarProgress"
        width: parent.width * listenState.progress
        height: 2
        color: Ov.bulb
    }
    Kit.Pickable {
        id: open
        objectName: "listenBarOpen"
        anchors.fill: parent
        anchors.topMargin: 2
        onTap: listenState.openNow()

        Row {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 8
            spacing: 12

            Kit.NetImage {
                anchors.verticalCenter: parent.verticalCenter
                kind: "thumb"
                path: listenState.poster
                width: 44
                height: 44
                radius: 6
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 44 - buttons.width - 24
                Text {
                    objectName: "listenBarTitle"
                    width: parent.width
                    text: listenState.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: ThemeText.titleSmall
                    color: Ov.text
                }
                Text {
                    objectName: "listenBarLine"
                    width: parent.width
                    text: listenState.barLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: ThemeText.bodySmall
                    color: Ov.muted
                }
            }
            Row {
                id: buttons
                anchors.verticalCenter: parent.verticalCenter
                Kit.IconButton {
                    objectName: "listenBarBack"
                    iconName: "replay"
                    text: L.listenBack15
                    onClicked: listenState.skip(-15)
                }
                Kit.IconButton {
                    objectName: "listenBarPlay"
                    iconName: listenState.playing ? "pause" : "play_arrow"
                    text: listenState.playing ? L.listenPause : L.listenPlay
                    onClicked: listenState.toggle()
                }
                Kit.IconButton {
                    objectName: "listenBarForward"
                    iconName: "forward_30"
                    text: L.listenForward30
                    onClicked: listenState.skip(30)
                }
                Kit.IconButton {
                    objectName: "listenBarStop"
                    iconName: "close"
                    text: L.listenStop
                    onClicked: listenState.stop()
                }
            }
        }
    }
}
