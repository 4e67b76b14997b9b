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
    // The bar's parts are focus targets of their own, side by side in one
    // group: the open area (artwork and titles), then each button. Left
    // and Right move among them; Up leaves for the page.
    Kit.FocusGroup {
        id: parts
        anchors.fill: parent
        anchors.topMargin: 2

        Kit.Pickable {
            id: open
            objectName: "listenBarOpen"
            x: 0
            width: buttons.x - 8
            height: parent.height
            Accessible.role: Accessible.Button
            Accessible.name: listenState.title
            onTap: listenState.openNow()

            Row {
                width: open.width - 6
                height: open.height - 6
                leftPadding: 9
                spacing: 12

                Kit.NetImage {
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "thumb"
                    placeholderIcon: listenState.isBook ? "headphones" : "podcasts"
                    path: listenState.poster
                    width: 44
                    height: 44
                    radius: 6
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 44 - 12 - parent.leftPadding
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
            }
        }
        Row {
            id: buttons
            x: parts.width - width - 8
            anchors.verticalCenter: parent.verticalCenter
            Kit.IconButton {
                objectName: "listenBarBack"
                iconName: "replay"
                text: L.listenBack15
                onClicked: listenState.skip(-15)
            }
            Kit.IconButton {
                objectName: "listenBarPlay"
                iconName: listenState.buffering || !listenState.playing ? "play_arrow" : "pause"
                iconColor: listenState.buffering ? "transparent" : Ov.text
                text: listenState.playing ? L.listenPause : L.listenPlay
                onClicked: listenState.toggle()
                // Waiting for data: loading, not Pause over a frozen position.
                Kit.Spinner {
                    objectName: "listenBarBuffering"
                    anchors.centerIn: parent
                    visible: listenState.buffering
                    size: 24
                    stroke: 2.5
                }
            }
            Kit.IconButton {
                objectName: "listenBarForward"
                iconName: "forward_30"
                text: L.listenForward30
                onClicked: listenState.skip(30)
            }
            Kit.IconButton {
                id: stopButton
                objectName: "listenBarStop"
                iconName: "close"
                text: L.listenStop
                onClicked: {
                    // The bar goes with the item: the focus goes up into
                    // the page first.
                    if (stopButton.activeFocus)
                        Kit.FocusNavigator.move(stopButton, Kit.FocusNavigator.Up)
                    listenState.stop()
                }
            }
        }
    }
}
