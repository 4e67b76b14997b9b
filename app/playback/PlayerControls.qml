import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The player's controls overlay over a shade: the title row (Back, the
// eyebrow and the title, the watch-party and casting buttons), the times
// row and the control row. Its parts
// only call the page's state; the state decides what they show.
Item {
    id: root

    property PlayerScreenState screenState

    // Gives the play/pause button or the seek bar the focus, now or as
    // soon as they show.
    function focusPlay() { playNode.requestFocus() }
    function focusSeek() { seekNode.requestFocus() }

    Kit.FocusNode {
        id: playNode
        item: playButton
    }
    Kit.FocusNode {
        id: seekNode
        item: seekBar
    }

    // The focus moving from control to control keeps the controls up, as
    // every key they leave to the page does (the volume slider moves it
    // with Up and Down itself).
    Connections {
        target: root.Window.window
        enabled: root.enabled
        function onActiveFocusItemChanged() {
            for (let item = root.Window.activeFocusItem; item; item = item.parent) {
                if (item === root) {
                    root.screenState.bumpControls()
                    return
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.7) }
            GradientStop { position: 0.22; color: "transparent" }
            GradientStop { position: 0.6; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.9) }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        anchors.topMargin: 20
        anchors.bottomMargin: 20
        spacing: 0

        // Title row.
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Kit.IconButton {
                objectName: "playerTitleBack"
                iconName: "arrow_back"
                text: L.back
                tonal: true
                onClicked: root.screenState.leave()
            }
            Column {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                Text {
                    objectName: "playerEyebrow"
                    width: parent.width
                    visible: text !== ""
                    text: root.screenState.eyebrow.toUpperCase()
                    textFormat: Text.PlainText
                    color: Ov.bulb
                    font.family: ThemeText.monoFamily
                    font.pixelSize: Math.round(30 * 0.36)
                    font.weight: 600
                    font.letterSpacing: 2
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "playerTitle"
                    width: parent.width
                    text: root.screenState.title.toUpperCase()
                    textFormat: Text.PlainText
                    color: Ov.text
                    font.family: ThemeText.displayFamily
                    font.pixelSize: 30
                    font.weight: 900
                    font.letterSpacing: 0.5
                    lineHeight: 1.05
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            // The watch-party and casting buttons (the state decides which).
            Kit.IconButton {
                objectName: "playerWatchTogether"
                Layout.alignment: Qt.AlignVCenter
                iconName: "group"
                text: L.partyWatchTogether
                visible: root.screenState.watchParty.socialButtons.indexOf("watchTogether") >= 0
                enabled: root.screenState.hasStream
                onClicked: root.screenState.watchParty.start()
            }
            Kit.TextButton {
                id: membersButton
                objectName: "playerPartyMembers"
                Layout.alignment: Qt.AlignVCenter
                iconName: "group"
                text: root.screenState.watchParty.membersLabel
                visible: root.screenState.watchParty.socialButtons.indexOf("members") >= 0
                onClicked: root.screenState.watchParty.togglePanel()
                Rectangle {
                    objectName: "playerUnreadChat"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    visible: root.screenState.watchParty.unreadChat > 0
                    width: Math.max(height, unread.implicitWidth + 10)
                    height: unread.implicitHeight + 4
                    radius: height / 2
                    color: Ov.bulb
                    Text {
                        id: unread
                        anchors.centerIn: parent
                        text: root.screenState.watchParty.unreadChat < 100 ? String(root.screenState.watchParty.unreadChat) : "99+"
                        color: Ov.onBulb
                        font.family: ThemeText.family
                        font.pixelSize: 11
                        font.weight: 700
                        textFormat: Text.PlainText
                    }
                }
            }
            Kit.IconButton {
                objectName: "playerCast"
                Layout.alignment: Qt.AlignVCenter
                iconName: "cast"
                text: L.castPlayOnTv
                visible: root.screenState.watchParty.socialButtons.indexOf("cast") >= 0
                enabled: root.screenState.castEnabled
                onClicked: root.screenState.cast()
            }
        }

        Item { Layout.fillHeight: true }

        SeekBar {
            id: seekBar
            Layout.fillWidth: true
            screenState: root.screenState
            base: 5
        }

        // Times row.
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Text {
                objectName: "playerPosition"
                text: root.screenState.positionText
                color: Ov.text
                font.family: ThemeText.monoFamily
                font.pixelSize: 13
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "playerEndsAt"
                text: root.screenState.durationText
                color: Ov.muted
                font.family: ThemeText.monoFamily
                font.pixelSize: 13
            }
        }

        Item { Layout.preferredHeight: 10; Layout.preferredWidth: 1 }

        // Control row.
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Kit.IconButton {
                id: playButton
                objectName: "playerPlayPause"
                iconName: root.screenState.transport.playing ? "pause" : "play_arrow"
                text: root.screenState.transport.playTooltip
                onClicked: root.screenState.transport.togglePlay()
            }
            Kit.IconButton {
                objectName: "playerBack10"
                iconName: "replay_10"
                text: L.playerBack10
                onClicked: root.screenState.transport.seekBy(-10)
            }
            Kit.IconButton {
                objectName: "playerForward10"
                iconName: "forward_10"
                text: L.playerForward10
                onClicked: root.screenState.transport.seekBy(10)
            }
            Kit.IconButton {
                objectName: "playerMute"
                iconName: root.screenState.transport.silent ? "volume_off" : "volume_up"
                text: root.screenState.transport.muteTooltip
                onClicked: root.screenState.transport.toggleMute()
            }
            // Left and Right set the volume; at either end the arrow past
            // it moves the focus on along the row.
            Kit.RemoteSlider {
                Layout.preferredWidth: 120
                Layout.preferredHeight: 48
                Kit.FocusSlider {
                    id: volume
                    objectName: "playerVolume"
                    from: 0
                    to: 100
                    value: root.screenState.transport.muted ? 0 : root.screenState.transport.volume
                    Accessible.name: L.playerVolume
                    onMoved: root.screenState.transport.setVolume(value)
                    background: Rectangle {
                        x: volume.leftPadding
                        y: volume.topPadding + volume.availableHeight / 2 - height / 2
                        width: volume.availableWidth
                        height: 3
                        radius: 1.5
                        color: Qt.rgba(1, 1, 1, 0.24)
                        Rectangle {
                            width: volume.visualPosition * parent.width
                            height: parent.height
                            radius: parent.radius
                            color: Ov.text
                        }
                    }
                    handle: Rectangle {
                        x: volume.leftPadding + volume.visualPosition * (volume.availableWidth - width)
                        y: volume.topPadding + volume.availableHeight / 2 - height / 2
                        width: 12
                        height: 12
                        radius: 6
                        color: Ov.text
                        border.width: volume.activeFocus ? 2 : 0
                        border.color: Ov.bulb
                    }
                }
            }
            Item { Layout.fillWidth: true }
            Kit.IconButton {
                objectName: "playerTracks"
                iconName: "subtitles"
                text: L.playerTracks
                enabled: root.screenState.panels.tracksEnabled
                onClicked: root.screenState.panels.pickTracks()
            }
            Kit.IconButton {
                objectName: "playerChapters"
                iconName: "format_list_bulleted"
                text: L.playerChapters
                visible: root.screenState.moments.hasChapters
                onClicked: root.screenState.moments.pickChapter()
            }
            Kit.TextButton {
                objectName: "playerNext"
                iconName: "skip_next"
                text: root.screenState.moments.nextLabel
                visible: root.screenState.moments.hasNext
                onClicked: root.screenState.moments.goNext()
                background: Rectangle {
                    radius: height / 2
                    color: Qt.rgba(1, 1, 1, 0.12)
                    border.width: parent.activeFocus ? 2 : 0
                    border.color: Ov.bulb
                }
            }
            Kit.IconButton {
                objectName: "playerSettings"
                iconName: "settings"
                text: L.playerSettings
                enabled: root.screenState.hasStream
                onClicked: root.screenState.panels.openSettings()
            }
            Rectangle {
                Layout.preferredWidth: 1
                Layout.preferredHeight: 24
                Layout.leftMargin: 4
                Layout.rightMargin: 4
                color: Qt.rgba(1, 1, 1, 0.24)
            }
            Kit.IconButton {
                objectName: "playerFullscreen"
                iconName: AppWindow.fullscreen ? "fullscreen_exit" : "fullscreen"
                text: root.screenState.fullscreenTooltip
                onClicked: root.screenState.toggleFullscreen()
            }
        }
    }
}
