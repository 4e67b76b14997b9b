import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The video player's page: one item over the whole window, in the video
// theme. From the bottom up: the picture with the subtitle text, the busy
// dots while a stream starts or waits for data, the error pane with Back
// and Try again, the controls overlay (title row, times row, control row)
// that fades out while playing, the skip button and the up-next card. The
// keys go to the page's state; every pointer movement shows the controls.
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
            if (node === "player")
                keysNode.requestFocus()
            else if (errorPane.visible)
                return
            else if (node === "seek")
                controls.focusSeek()
            else if (node === "play")
                controls.focusPlay()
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

    // Whether no element of the page holds the focus: the page's own node
    // has it (or nothing has). Under the error pane the controls are inert,
    // so their elements hold nothing then. The error pane, the skip button
    // and the up-next card take the focus when they show only then.
    function focusIsFree() {
        const focused = page.Window.activeFocusItem
        if (focused === null || focused === keys)
            return true
        if (playerState.errorMessage === "")
            return false
        for (let item = focused; item; item = item.parent) {
            if (item === controls)
                return true
        }
        return false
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

        // OK on a button of the error pane, the skip button or the up-next
        // card presses it; every other key goes to the page's rules.
        Keys.onPressed: (event) => {
            const pressed = [back, retry, skipButton].concat(upNext.buttons).find(b => b.activeFocus)
            if (pressed && Kit.RemoteKeys.ok(event.key)) {
                event.accepted = true
                if (!event.isAutoRepeat)
                    pressed.clicked()
                return
            }
            if (playerState.onKey(event.key, event.modifiers, event.isAutoRepeat,
                                  Window.activeFocusItem === keys))
                event.accepted = true
        }

        // Space plays and pauses even while a button, which would take it
        // for itself, holds the focus; a text field keeps it.
        Shortcut {
            sequence: "Space"
            context: Qt.WindowShortcut
            enabled: keys.activeFocus
            // A held Space toggles once.
            autoRepeat: false
            onActivated: playerState.onKey(Qt.Key_Space, Qt.NoModifier, false, false)
        }

        VideoView {
            objectName: "playerPicture"
            anchors.fill: parent
            engine: playerState.engine
        }

        PlayerSubtitles {
            objectName: "playerSubtitles"
            anchors.fill: parent
            text: playerState.subtitleText
            settings: playerState.settings
            atTopOf: function() { return playerState.subtitlesAtTop() }
            raised: playerState.controlsShown
            fontSize: playerState.subtitleFontSize(height, playerState.settings ? playerState.settings.subtitleScale : 1)
        }

        // Taps on the picture (and on empty parts of the controls): one
        // shows or hides the controls, a double one switches full screen
        // with a mouse, else jumps 10 s by the side it lands on.
        Item {
            id: tapLayer
            anchors.fill: parent

            Timer {
                id: singleTap
                interval: Qt.styleHints.mouseDoubleClickInterval
                onTriggered: playerState.tapVideo()
            }
            TapHandler {
                objectName: "playerTaps"
                onTapped: (eventPoint, button) => {
                    if (tapCount === 1)
                        singleTap.restart()
                }
                onDoubleTapped: (eventPoint, button) => {
                    singleTap.stop()
                    playerState.doubleTapVideo(eventPoint.device.type === PointerDevice.Mouse,
                                               eventPoint.position.x >= tapLayer.width / 2)
                }
            }
        }

        Kit.Bulbs {
            objectName: "playerBusy"
            anchors.centerIn: parent
            count: 9
            visible: playerState.busyShown
        }

        Column {
            id: errorPane
            objectName: "playerError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 64, 560)
            spacing: 0
            visible: playerState.errorMessage !== ""
            onVisibleChanged: if (visible && page.focusIsFree()) retry.forceActiveFocus()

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

        PlayerControls {
            id: controls
            objectName: "playerControls"
            anchors.fill: parent
            screenState: playerState
            readonly property bool shown: playerState.controlsShown && playerState.errorMessage === ""
            opacity: shown ? 1 : 0
            // Fading or transparent controls take neither the pointer nor
            // the focus.
            enabled: shown
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.Linear } }
        }

        // The large preview of a position being chosen with the controls
        // hidden.
        ScrubPreview {
            objectName: "scrubPreview"
            visible: !playerState.controlsShown && playerState.transport.previewShown
            x: playerState.transport.scrubPreviewX(playerState.duration > 0 ? playerState.transport.previewSeconds / playerState.duration : 0,
                                         keys.width)
            y: keys.height - 48 - height
            radius: 8
            timeWeight: 700
            timeFamily: Qt.application.font.family
            sheets: playerState.transport.trickplaySheets
            seconds: playerState.transport.previewSeconds
            clock: playerState.transport.previewClock
            chapter: playerState.transport.previewChapter
        }

        // The statistics panel of the current stream, above the error pane,
        // the controls and their shade.
        StatsOverlay {
            x: 24
            y: 88
            visible: playerState.panels.nerdStats !== null
            stats: playerState.panels.nerdStats
            viewWidth: keys.width
            viewHeight: keys.height
        }

        Kit.FilledButton {
            id: skipButton
            objectName: "playerSkip"
            anchors.right: parent.right
            anchors.rightMargin: 48
            anchors.bottom: parent.bottom
            anchors.bottomMargin: playerState.overlayBottom
            visible: playerState.moments.skipLabel !== "" && playerState.errorMessage === ""
            text: playerState.moments.skipLabel
            onClicked: playerState.moments.skipSegment()
            // With the controls hidden the button takes a free focus.
            onVisibleChanged: if (visible && !playerState.controlsShown && page.focusIsFree()) forceActiveFocus()
        }

        // Reactions of the watch party, rising over the controls; they take
        // no pointer.
        Column {
            objectName: "playerReactions"
            x: 40
            anchors.bottom: parent.bottom
            anchors.bottomMargin: playerState.overlayBottom + 10
            enabled: false
            Repeater {
                model: playerState.watchParty.reactions
                delegate: FloatingReaction {
                    emoji: model.emoji
                    name: model.name
                }
            }
        }

        // The party panel at the right edge; taps on it stay on it.
        Loader {
            id: partyPanel
            objectName: "playerPartyPanel"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: Math.min(380, 0.9 * parent.width)
            active: playerState.watchParty.panelOpen && playerState.watchParty.client !== null
            sourceComponent: Item {
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.AllButtons
                    hoverEnabled: true
                    onWheel: (wheel) => wheel.accepted = true
                }
                PartyPanel {
                    anchors.fill: parent
                    party: playerState.watchParty.client
                    onCloseRequested: playerState.watchParty.togglePanel()
                    onInviteRequested: playerState.watchParty.share()
                    onLeaveRequested: playerState.watchParty.leaveParty()
                    onEndRequested: playerState.watchParty.endParty()
                }
            }
        }

        PlayerUpNext {
            id: upNext
            objectName: "playerUpNext"
            anchors.right: parent.right
            anchors.rightMargin: 48
            anchors.bottom: parent.bottom
            anchors.bottomMargin: playerState.overlayBottom
            visible: playerState.moments.upNextShown && playerState.errorMessage === ""
            image: playerState.moments.upNextImage
            label: playerState.moments.upNextLabel
            title: playerState.moments.upNextTitle
            onPlay: playerState.moments.playNext()
            onCancel: playerState.moments.dismissUpNext()
            onVisibleChanged: if (visible && page.focusIsFree()) takeFocus()
        }

        // Every pointer movement over the page shows the controls. A
        // handler of the page's own, not an area over the controls: one
        // that takes the hover would keep it from the buttons below it,
        // and their tool tips would never show.
        HoverHandler {
            id: pointer
            onPointChanged: playerState.pointerAt(pointer.point.scenePosition)
        }
    }
}
