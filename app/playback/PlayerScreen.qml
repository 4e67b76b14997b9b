import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The video player's page: one item over the whole window, in the video
// theme. The picture, the busy dots while a stream starts or waits for
// data, and the error pane with Back and Try again; the keys go to the
// page's state.
Kit.VideoTheme {
    id: page

    // What PlayerScreen::open (or the page that replaces it) gives.
    property string itemId
    property bool fromStart: false
    property int autoPlays: 0
    property string party
    property var queue: []
    property bool homeVideo: false
    property var restoreFullscreen: undefined
    readonly property PlayerScreenState screenState: playerState

    PlayerScreenState {
        id: playerState
        itemId: page.itemId
        fromStart: page.fromStart
        autoPlays: page.autoPlays
        party: page.party
        queue: page.queue
        homeVideo: page.homeVideo
        restoreFullscreen: page.restoreFullscreen
        onFocusRequested: (node) => {
            if (node === "player" || !errorPane.visible)
                keysNode.requestFocus()
        }
    }

    Component.onCompleted: {
        playerState.initialise()
        keysNode.requestFocus()
    }

    Kit.FocusNode {
        id: keysNode
        item: keys
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    FocusScope {
        id: keys
        objectName: "playerKeys"
        anchors.fill: parent
        focus: true

        // The error pane's buttons keep their own OK keys.
        Keys.onPressed: (event) => {
            if (Kit.RemoteKeys.ok(event.key) && event.key !== Qt.Key_Space && (back.activeFocus || retry.activeFocus))
                return
            if (playerState.nerdStatsKey(event.key, event.modifiers)
                    || playerState.keyPressed(event.key, event.isAutoRepeat))
                event.accepted = true
        }

        VideoView {
            objectName: "playerPicture"
            anchors.fill: parent
            engine: playerState.engine
        }

        Kit.Bulbs {
            objectName: "playerBusy"
            anchors.centerIn: parent
            count: 9
            visible: playerState.busyShown
        }

        // The statistics panel of the current stream.
        StatsOverlay {
            x: 24
            y: 88
            visible: playerState.nerdStats !== null
            stats: playerState.nerdStats
            viewWidth: keys.width
            viewHeight: keys.height
        }

        Column {
            id: errorPane
            objectName: "playerError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 64, 560)
            spacing: 0
            visible: playerState.errorMessage !== ""
            onVisibleChanged: if (visible && !back.activeFocus) retry.forceActiveFocus()

            Kit.Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "error_outline"
                size: 48
                color: Ov.text
            }
            Item { width: 1; height: 12 }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: playerState.errorMessage
                font: ThemeText.titleMedium
                color: Ov.text
            }
            Item { width: 1; height: 20 }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                Kit.OutlinedButton {
                    id: back
                    objectName: "playerBack"
                    text: L.back
                    onClicked: playerState.leave()
                    KeyNavigation.right: retry
                }
                Kit.FilledButton {
                    id: retry
                    objectName: "playerRetry"
                    text: L.tryAgain
                    onClicked: playerState.retry()
                    KeyNavigation.left: back
                }
            }
        }
    }
}
