import QtQuick
import Orvelo
import Orvelo.Core

// The picture at a position being chosen: its trickplay tile in a framed
// box, the position's time and the chapter it lies in. It takes no
// pointer input.
Column {
    id: preview

    property TrickplaySheets sheets
    property real seconds
    property string clock
    property string chapter
    property real radius: 10
    property int timeWeight: 600
    property string timeFamily: ThemeText.monoFamily

    width: 240
    spacing: 6
    enabled: false

    Rectangle {
        width: preview.width
        height: frame.height + 4
        radius: preview.radius
        color: "black"
        border.width: 2
        border.color: "white"
        TrickplayFrame {
            id: frame
            objectName: "previewFrame"
            x: 2
            y: 2
            width: parent.width - 4
            height: implicitHeight
            radius: Math.max(preview.radius - 2, 0)
            sheets: preview.sheets
            seconds: preview.seconds
        }
    }
    Text {
        objectName: "previewTime"
        anchors.horizontalCenter: parent.horizontalCenter
        text: preview.clock
        textFormat: Text.PlainText
        color: "white"
        font.family: preview.timeFamily
        font.weight: preview.timeWeight
        font.pixelSize: 15
        style: Text.Outline
        styleColor: Qt.rgba(0, 0, 0, 0.5)
    }
    Text {
        objectName: "previewChapter"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, preview.width)
        visible: text !== ""
        text: preview.chapter
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 13
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        style: Text.Outline
        styleColor: Qt.rgba(0, 0, 0, 0.5)
    }
}
