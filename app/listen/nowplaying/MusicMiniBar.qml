import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The music bar: the progress line, the current track's cover, title and
// artist, and Previous, Play or Pause and Next. Activating the bar outside
// its buttons opens the now playing page. The cover and texts are one focus
// target and each button is one of its own, side by side, so Left and
// Right move among them. While the stream waits for data the middle
// button shows it loading instead of a Pause over a frozen position.
Item {
    id: bar
    objectName: "musicMiniBar"

    property MusicControls controls

    implicitHeight: 68

    Accessible.role: Accessible.Grouping
    Accessible.name: bar.controls ? bar.controls.title : ""

    // Over the bar's whole width and height: it stands on the window's
    // edge.
    Rectangle {
        anchors.fill: parent
        color: Ov.raised

        Rectangle {
            objectName: "musicProgress"
            width: parent.width * (bar.controls ? bar.controls.progress : 0)
            height: 2
            color: Ov.bulb
        }
    }

    Kit.FocusGroup {
        x: 3
        y: 5
        width: bar.width - 6
        height: 60

        Kit.Pickable {
            id: open
            objectName: "musicBarOpen"
            x: 0
            width: parent.width - buttons.width - 8
            height: parent.height
            radius: 6
            onTap: Navigator.pushUnscopedPage("nowPlaying", {}, bar)

            Accessible.role: Accessible.Button
            Accessible.name: bar.controls ? bar.controls.title : ""

            Row {
                x: 9
                width: open.width - 18
                height: open.height - 6
                spacing: 12

                Kit.NetImage {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    height: 44
                    radius: 6
                    kind: "thumb"
                    path: bar.controls ? bar.controls.poster : undefined
                }
                Column {
                    width: parent.width - 44 - 12
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        objectName: "musicBarTitle"
                        width: parent.width
                        text: bar.controls ? bar.controls.title : ""
                        textFormat: Text.PlainText
                        font.family: ThemeText.family
                        font.pixelSize: 15
                        font.weight: 600
                        color: Ov.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "musicBarArtist"
                        width: parent.width
                        text: bar.controls ? bar.controls.artist : ""
                        textFormat: Text.PlainText
                        font: ThemeText.bodySmall
                        color: Ov.subtle
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }
        Row {
            id: buttons
            x: parent.width - width - 4
            anchors.verticalCenter: parent.verticalCenter
            Kit.IconButton {
                objectName: "musicBarPrevious"
                iconName: "skip_previous"
                text: L.musicPrevious
                onClicked: bar.controls.previous()
            }
            Kit.IconButton {
                objectName: "musicBarToggle"
                readonly property bool loading: bar.controls !== null && bar.controls.buffering
                iconName: loading ? "" : bar.controls && bar.controls.playing ? "pause" : "play_arrow"
                text: bar.controls && bar.controls.playing ? L.musicPause : L.musicPlay
                onClicked: bar.controls.toggle()
                Kit.Spinner {
                    objectName: "musicBarBuffering"
                    anchors.centerIn: parent
                    size: 22
                    visible: parent.loading
                }
            }
            Kit.IconButton {
                objectName: "musicBarNext"
                iconName: "skip_next"
                text: L.musicNext
                onClicked: bar.controls.next()
            }
        }
    }
}
