import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The subtitle style of this device: the preview, size, colour, position
// and a dark background. Titled on the profile settings page.
Kit.Section {
    id: page
    objectName: "subtitlesBody"
    property bool titled: false

    width: parent ? parent.width : 480
    title: titled ? L.setSubtitleLook : ""

    SubtitleLookState { id: look }

    Column {
        width: parent ? parent.width : 0
        padding: 16
        spacing: 12
        Text {
            width: parent.width - 32
            text: L.devSubtitleLine
            font: ThemeText.listSubtitle
            color: Ov.muted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        SubtitlePreview {
            width: parent.width - 32
            lookState: look
        }
    }
    Choice {
        objectName: "subtitleSize"
        icon: "format_size"
        label: L.devSize
        value: look.size
        options: look.sizes
        onPicked: (value) => look.setSize(value)
    }
    Item {
        width: parent ? parent.width : 0
        implicitHeight: 56
        Kit.Icon {
            id: colourIcon
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: "palette"
            color: Ov.text
        }
        Text {
            anchors.left: colourIcon.right
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: L.devColour
            font: ThemeText.listTitle
            color: Ov.text
            textFormat: Text.PlainText
        }
        Kit.FocusGroup {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: swatches.width
            height: swatches.height
            Row {
                id: swatches
                spacing: 6
                Repeater {
                    model: look.swatches
                    Kit.Pickable {
                        required property var modelData
                        required property int index
                        objectName: "swatch-" + index
                        radius: 17
                        fill: modelData.color
                        onTap: look.setColor(modelData.color)
                        Rectangle {
                            objectName: "swatchDisc"
                            readonly property bool marked: modelData.marked
                            width: 28
                            height: 28
                            radius: 14
                            color: modelData.color
                            border.width: marked ? 3 : 1
                            border.color: marked ? Ov.text : Ov.lineStrong
                        }
                    }
                }
            }
        }
    }
    Choice {
        objectName: "subtitlePosition"
        icon: "vertical_align_bottom"
        label: L.devPosition
        value: look.position
        options: look.positions
        onPicked: (value) => look.setPosition(value)
    }
    SwitchRow {
        objectName: "subtitleBackground"
        icon: "subtitles"
        label: L.devDarkBackground
        checked: look.background
        onToggled: (on) => look.setBackground(on)
    }
}
