import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The music bar: the progress line, the current track's cover, title and
// artist, and Previous, Play or Pause and Next. Activating the bar outside
// its buttons opens the now playing page.
Kit.Pickable {
    id: bar
    objectName: "musicMiniBar"

    property MusicControls controls

    radius: 0
    onTap: Navigator.pushUnscopedPage("nowPlaying", {}, bar)

    Accessible.role: Accessible.Button
    Accessible.name: bar.controls ? bar.controls.title : ""

    Rectangle {
        width: bar.width - 6
        height: 62
        color: Ov.raised

        Rectangle {
            objectName: "musicProgress"
            width: parent.width * (bar.controls ? bar.controls.progress : 0)
            height: 2
            color: Ov.bulb
        }
        Row {
            x: 12
            y: 10
            width: parent.width - 24
            height: 44
            spacing: 12

            Kit.NetImage {
                width: 44
                height: 44
                radius: 6
                kind: "thumb"
                path: bar.controls ? bar.controls.poster : undefined
            }
            Column {
                width: parent.width - 44 - buttons.width - 24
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
            Row {
                id: buttons
                anchors.verticalCenter: parent.verticalCenter
                Kit.IconButton {
                    objectName: "musicBarPrevious"
                    iconName: "skip_previous"
                    text: L.musicPrevious
                    onClicked: bar.controls.previous()
                }
                Kit.IconButton {
                    objectName: "musicBarToggle"
                    iconName: bar.controls && bar.controls.playing ? "pause" : "play_arrow"
                    text: bar.controls && bar.controls.playing ? L.musicPause : L.musicPlay
                    onClicked: bar.controls.toggle()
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
}
