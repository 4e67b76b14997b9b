import QtQuick
import Qt5Compat.GraphicalEffects
import Orvelo
import Orvelo.Core

// A picture-like box (3.2 : 1) with the sample line in the stored subtitle
// style: its colour and size, at the top or the bottom, with two black
// shadows or on a dark box.
Rectangle {
    id: preview
    objectName: "subtitlePreview"
    property SubtitleLookState lookState
    // The sample line's font size: 0.16 of the height times the size's scale.
    readonly property real fontSize: lookState ? lookState.sampleSize(height) : 0
    readonly property bool atTop: lookState ? lookState.position === "top" : false

    width: parent ? parent.width : 480
    height: width / 3.2
    radius: 14
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: "#3A4A66" }
        GradientStop { position: 0.5; color: "#8C6A4B" }
        GradientStop { position: 1.0; color: "#D9B98C" }
    }

    Item {
        id: line
        objectName: "subtitleSample"
        x: 12
        width: preview.width - 24
        height: box.height
        y: preview.atTop ? preview.height * 0.08 : preview.height - preview.height * 0.08 - height

        Rectangle {
            id: box
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, sample.implicitWidth + 16)
            height: sample.implicitHeight + 4
            color: preview.lookState && preview.lookState.background ? Qt.rgba(0, 0, 0, 0.72) : "transparent"

            Text {
                id: sample
                x: 8
                y: 2
                width: parent.width - 16
                horizontalAlignment: Text.AlignHCenter
                text: L.devSubtitleSample
                font.family: ThemeText.family
                font.weight: 600
                font.pixelSize: Math.max(1, Math.round(preview.fontSize))
                color: preview.lookState ? preview.lookState.color : "white"
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            // Without the dark box: a soft black glow and a close shadow
            // (each draws the line over its shadow).
            DropShadow {
                anchors.fill: sample
                source: sample
                visible: !(preview.lookState && preview.lookState.background)
                color: "black"
                radius: 4
                samples: 9
            }
            DropShadow {
                anchors.fill: sample
                source: sample
                visible: !(preview.lookState && preview.lookState.background)
                color: "black"
                radius: 1
                samples: 3
                horizontalOffset: 1
                verticalOffset: 1
            }
        }
    }
}
