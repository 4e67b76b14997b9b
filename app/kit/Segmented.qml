import QtQuick
import QtQuick.Controls
import Orvelo.Core

// A choice of segments, exactly one selected, without a check mark.
// model: [{ icon: "qr_code", text: "..." }, ...]; a segment without an
// icon shows its text alone. Every segment has the same width: its share of
// the row's width, and at least what the widest segment's text needs.
Row {
    id: segmented
    spacing: 8
    property var model: []
    property int current: 0
    signal chosen(int index)

    // What the widest segment needs.
    readonly property real widest: {
        let widest = 0
        for (let i = 0; i < segments.count; ++i) {
            const segment = segments.itemAt(i)
            if (segment)
                widest = Math.max(widest, segment.implicitWidth)
        }
        return widest
    }

    Repeater {
        id: segments
        model: segmented.model
        Button {
            id: segment
            required property var modelData
            required property int index
            readonly property bool selected: index === segmented.current
            objectName: "segment" + index
            width: Math.max(segmented.widest,
                            segmented.width > 0 ? (segmented.width - segmented.spacing * (segmented.model.length - 1))
                                                  / segmented.model.length : 0)
            implicitHeight: 48
            leftPadding: 18
            rightPadding: 18
            focusPolicy: Qt.StrongFocus
            onClicked: {
                if (!selected)
                    segmented.chosen(index)
            }
            background: Rectangle {
                radius: 14
                color: segment.selected ? Qt.rgba(Ov.bulb.r, Ov.bulb.g, Ov.bulb.b, 0.18)
                                        : (segment.activeFocus ? Ov.hover : "transparent")
                border.width: segment.activeFocus ? 2 : 1
                border.color: segment.activeFocus ? Ov.bulb : Ov.lineStrong
            }
            contentItem: Row {
                spacing: 8
                opacity: segment.enabled ? 1 : 0.38
                Icon {
                    name: segment.modelData.icon || ""
                    visible: name !== ""
                    size: 20
                    color: segment.selected ? Ov.bulb : Ov.muted
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: segment.modelData.text
                    color: segment.selected ? Ov.text : Ov.muted
                    font.family: ThemeText.family
                    font.pixelSize: 15
                    font.weight: segment.selected ? Font.DemiBold : Font.Medium
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
