import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// One row of the channel list: number, logo, name (with the recording dot)
// and the programme on air with its progress, and on a wide window the
// programme after it. Reads the roles of ChannelRows.
Kit.Pickable {
    id: row

    required property int index
    required property var channel
    required property string number
    required property string name
    required property bool recording
    required property bool hasNow
    required property string nowLine
    required property double nowProgress
    required property bool hasNext
    required property string nextLine

    radius: 12
    focusScale: 1.01
    Accessible.role: Accessible.Button
    Accessible.name: row.name

    Rectangle {
        width: row.width - 6
        height: line.implicitHeight + 20
        radius: 12
        color: Ov.surface

        Row {
            id: line
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 12

            Text {
                objectName: "channelNumber"
                width: 44
                height: 56
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
                text: row.number
                font: ThemeText.titleMedium
                color: Ov.muted
                textFormat: Text.PlainText
            }

            ChannelLogo {
                channel: row.channel
                size: 56
            }

            Column {
                width: line.width - 44 - 56 - line.spacing * (next.visible ? 3 : 2) - (next.visible ? next.width : 0)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                Row {
                    width: parent.width
                    spacing: 8
                    Text {
                        width: Math.min(implicitWidth, parent.width - (dot.visible ? dot.width + 8 : 0))
                        text: row.name
                        font.family: ThemeText.titleMedium.family
                        font.pixelSize: ThemeText.titleMedium.pixelSize
                        font.bold: true
                        color: Ov.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                    }
                    RecDot {
                        id: dot
                        objectName: "channelRecording"
                        anchors.verticalCenter: parent.verticalCenter
                        recordingState: row.recording ? "recording" : undefined
                        size: 14
                    }
                }
                Text {
                    visible: !row.hasNow
                    text: L.liveNoProgramme
                    font: ThemeText.bodySmall
                    color: Ov.muted
                    textFormat: Text.PlainText
                }
                Text {
                    visible: row.hasNow
                    width: parent.width
                    text: row.nowLine
                    font: ThemeText.bodyMedium
                    color: Ov.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
                Rectangle {
                    objectName: "channelProgress"
                    visible: row.hasNow
                    width: parent.width
                    height: 3
                    radius: 1.5
                    color: Ov.line
                    Rectangle {
                        width: parent.width * row.nowProgress
                        height: parent.height
                        radius: 1.5
                        color: Ov.bulb
                    }
                }
            }

            Column {
                id: next
                objectName: "channelNext"
                visible: row.hasNext && row.Window.width > 700
                width: 260
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Kit.Label {
                    text: L.liveNext
                }
                Text {
                    width: parent.width
                    text: row.nextLine
                    font: ThemeText.bodySmall
                    color: Ov.muted
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
