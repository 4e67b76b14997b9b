import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The watched mark of a library tile: a check when watched, else the
// unwatched count in a pill, else the progress in per cent, else nothing.
// It follows the watched-state overlay at once.
Item {
    id: mark
    property var card
    readonly property string kind: (Watched.changes, mark.card ? LibraryFormats.markOf(mark.card) : "")
    readonly property string text: (Watched.changes, mark.card ? LibraryFormats.markTextOf(mark.card) : "")

    implicitWidth: kind === "check" ? 24 : kind === "count" ? pill.width : kind === "progress" ? percent.implicitWidth : 0
    implicitHeight: kind === "" ? 0 : 24

    Rectangle {
        objectName: "markCheck"
        visible: mark.kind === "check"
        width: 24
        height: 24
        radius: 12
        color: Ov.ok
        Kit.Icon {
            anchors.centerIn: parent
            name: "check"
            size: 16
            color: Ov.ink
        }
    }
    Rectangle {
        id: pill
        objectName: "markCount"
        visible: mark.kind === "count"
        width: Math.max(24, countText.implicitWidth + 14)
        height: 24
        radius: 12
        color: Ov.bulb
        Text {
            id: countText
            anchors.centerIn: parent
            text: mark.kind === "count" ? mark.text : ""
            font.family: ThemeText.family
            font.pixelSize: 12
            font.weight: 800
            color: Ov.onBulb
            textFormat: Text.PlainText
        }
    }
    Text {
        id: percent
        objectName: "markProgress"
        visible: mark.kind === "progress"
        anchors.verticalCenter: parent.verticalCenter
        text: mark.kind === "progress" ? mark.text : ""
        font.family: ThemeText.family
        font.pixelSize: 12
        font.weight: 700
        color: Ov.bulb
        textFormat: Text.PlainText
    }
}
