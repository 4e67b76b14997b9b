import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The live player's info overlay, at the bottom over a darkening gradient:
// the channel's logo, its number and name, whether it is recorded, the
// programme on air with its times, progress and description, the next
// programme, and the record button (mouse only: keys reach the recording
// through the record key and the actions sheet).
Item {
    id: overlay

    // The LivePlayerScreenState.
    property var player

    implicitHeight: row.implicitHeight + 96

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.85) }
        }
    }

    Row {
        id: row
        x: 40
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        width: parent.width - 80
        spacing: 20

        ChannelLogo {
            anchors.bottom: parent.bottom
            channel: overlay.player.channel
            size: 72
        }

        Column {
            width: row.width - 72 - record.width - row.spacing * 2
            anchors.bottom: parent.bottom
            spacing: 6

            Text {
                objectName: "liveChannelTitle"
                width: parent.width
                text: overlay.player.title
                color: "white"
                font: ThemeText.headlineSmall
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Row {
                visible: overlay.player.recording
                spacing: 8
                RecDot {
                    anchors.verticalCenter: parent.verticalCenter
                    recordingState: "recording"
                    size: 14
                }
                Text {
                    objectName: "liveRecordingLine"
                    text: L.liveRecordingThis
                    color: LiveLook.recordingRed
                    font.family: ThemeText.bodyMedium.family
                    font.pixelSize: ThemeText.bodyMedium.pixelSize
                    font.weight: Font.DemiBold
                    textFormat: Text.PlainText
                }
            }
            Text {
                objectName: "liveNowLine"
                visible: overlay.player.hasNow
                width: parent.width
                text: L.liveNow + ": " + overlay.player.nowTitle
                color: "white"
                font: ThemeText.titleMedium
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Text {
                visible: overlay.player.hasNow
                text: overlay.player.nowTimes
                color: Qt.rgba(1, 1, 1, 0.7)
                font: ThemeText.bodySmall
                textFormat: Text.PlainText
            }
            Rectangle {
                visible: overlay.player.hasNow
                width: 360
                height: 3
                radius: 1.5
                color: Qt.rgba(1, 1, 1, 0.25)
                Rectangle {
                    width: parent.width * overlay.player.nowProgress
                    height: parent.height
                    radius: 1.5
                    color: Ov.bulb
                }
            }
            Text {
                visible: overlay.player.hasNow && text !== ""
                width: parent.width
                text: overlay.player.nowDescription
                color: Qt.rgba(1, 1, 1, 0.8)
                font: ThemeText.bodyMedium
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Text {
                objectName: "liveNextLine"
                visible: overlay.player.hasNext
                width: parent.width
                text: L.liveNext + ": " + overlay.player.nextLine
                color: Qt.rgba(1, 1, 1, 0.7)
                font: ThemeText.bodyMedium
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }

        Kit.IconButton {
            id: record
            objectName: "liveRecordButton"
            anchors.bottom: parent.bottom
            focusPolicy: Qt.NoFocus
            enabled: !overlay.player.busy
            iconName: overlay.player.recording ? "stop_circle" : "fiber_manual_record"
            iconColor: LiveLook.recordingRed
            text: overlay.player.recording ? L.liveStopRecording : L.liveRecordNow
            onClicked: overlay.player.toggleRecording()
            contentItem: Kit.Icon {
                name: record.iconName
                size: 32
                color: record.iconColor
            }
        }
    }
}
