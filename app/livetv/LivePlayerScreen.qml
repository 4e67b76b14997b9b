import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The live player: the channel's picture, a spinner while it buffers, the
// error of a failed tune and the info overlay (channel, programmes now and
// next, the record button). Arrow keys and channel keys zap, OK shows the
// overlay and then the actions, the record key records or stops, a tap
// shows the overlay and a vertical drag zaps. Its state is
// LivePlayerScreenState; the Navigator passes `zapList` and `startIndex`.
FocusScope {
    id: page
    objectName: "livePlayer"

    property var zapList
    property int startIndex: 0

    readonly property alias pageState: player

    LivePlayerScreenState {
        id: player
        zapList: page.zapList
        startIndex: page.startIndex
    }

    Component.onCompleted: Qt.callLater(player.start)

    // The page's theme, and the content's own inside it.
    Kit.VideoTheme {
        anchors.fill: parent
        Kit.VideoTheme {
            id: content
            objectName: "livePlayerContent"
            anchors.fill: parent
            focus: true

            Keys.onPressed: event => { event.accepted = player.key(event.key, event.isAutoRepeat) }

            Rectangle {
                anchors.fill: parent
                color: "black"
            }

            VideoView {
                anchors.fill: parent
                engine: player.engine
            }

            // Taps show the overlay; a vertical drag zaps.
            TapHandler {
                onTapped: player.showInfo()
            }
            DragHandler {
                id: drag
                target: null
                xAxis.enabled: false
                onActiveChanged: {
                    if (!active)
                        player.swipe(drag.centroid.velocity.y)
                }
            }

            Kit.Spinner {
                objectName: "liveSpinner"
                anchors.centerIn: parent
                size: 48
                visible: player.buffering && player.error === ""
            }

            Text {
                objectName: "liveErrorMessage"
                anchors.centerIn: parent
                width: Math.min(parent.width - 64, 720)
                visible: player.error !== ""
                text: L.language, player.errorMessage
                color: "white"
                font: ThemeText.titleLarge
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }

            LiveInfoOverlay {
                objectName: "liveOverlay"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                player: player
                opacity: player.infoVisible ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.Linear } }
            }
        }
    }
}
