import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The row of one track: its number (the equaliser mark while it is the
// music player's current track), title, artist (and album when asked),
// duration and a menu button. The menu ("Play next", "Add to queue") also
// opens from a held OK key, the menu key, a long press or a right click.
//
//   TrackTile { width: parent.width; track: model.track; number: model.number
//               current: model.current; controls: music; onTap: page.play(index) }
FocusScope {
    id: tile

    // A Track value.
    property var track
    property string number
    property bool current: false
    property bool showAlbum: false
    // The MusicControls that runs the menu's choices.
    property MusicControls controls
    // The row's key logic (tests hand it a manual timer).
    readonly property alias holdTap: row.holdTap

    signal tap()

    implicitHeight: row.implicitHeight

    Kit.Pickable {
        id: row
        objectName: "trackRow"
        width: tile.width - menuButton.width - 4
        focus: true
        radius: 10
        hasMenu: true
        onTap: tile.tap()
        onMenu: tile.controls.trackMenu(tile.track)

        Accessible.role: Accessible.Button
        Accessible.name: tile.track ? tile.track.title : ""

        Item {
            width: row.width - 6
            height: 56

            Item {
                id: lead
                x: 8
                width: 28
                height: parent.height
                Kit.Icon {
                    objectName: "trackPlayingMark"
                    anchors.centerIn: parent
                    visible: tile.current
                    name: "equalizer"
                    size: 20
                    color: Ov.bulb
                }
                Text {
                    objectName: "trackNumber"
                    anchors.fill: parent
                    visible: !tile.current
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    text: tile.number
                    textFormat: Text.PlainText
                    font: ThemeText.bodyMedium
                    color: Ov.subtle
                }
            }
            Column {
                anchors.left: lead.right
                anchors.leftMargin: 16
                anchors.right: duration.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "trackTitle"
                    width: parent.width
                    text: tile.track ? tile.track.title : ""
                    textFormat: Text.PlainText
                    font: ThemeText.bodyLarge
                    color: tile.current ? Ov.bulb : Ov.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "trackByline"
                    width: parent.width
                    text: !tile.track ? "" : tile.showAlbum ? tile.track.byline : (tile.track.artist || "")
                    textFormat: Text.PlainText
                    font: ThemeText.bodySmall
                    color: Ov.subtle
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Text {
                id: duration
                objectName: "trackDuration"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: tile.track ? Kit.ClockText.of(tile.track.duration) : ""
                textFormat: Text.PlainText
                font: ThemeText.bodySmall
                color: Ov.subtle
            }
        }
    }
    Kit.IconButton {
        id: menuButton
        objectName: "trackMenu"
        anchors.right: parent.right
        anchors.verticalCenter: row.verticalCenter
        iconName: "more_vert"
        text: L.musicPlayNext + " · " + L.musicAddToQueue
        onClicked: tile.controls.trackMenu(tile.track)
    }
}
