import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The header of the details table: one button per column ("col-<name>"),
// sharing the width by the columns' weights, the sorted one in the accent
// colour with its arrow; pressing a column sorts by it.
Kit.FocusGroup {
    id: header
    property var columns: []
    property string sort
    property bool reversed: false
    signal sortOn(string column)

    height: 44
    implicitHeight: 44

    readonly property real totalWeight: {
        let sum = 0
        for (const c of header.columns)
            sum += LibraryFormats.columnWeight(c)
        return Math.max(1, sum)
    }

    Row {
        x: 16
        width: header.width - 32
        height: 42
        Repeater {
            model: header.columns
            Item {
                required property string modelData
                width: (header.width - 32) * LibraryFormats.columnWeight(modelData) / header.totalWeight
                height: 42
                Kit.Pickable {
                    id: button
                    objectName: "col-" + modelData
                    readonly property bool sorted: header.sort === modelData
                    anchors.verticalCenter: parent.verticalCenter
                    x: modelData === "watched" ? parent.width - width : 0
                    radius: 8
                    onTap: header.sortOn(modelData)
                    Row {
                        spacing: 4
                        height: 24
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: (L.language, LibraryFormats.columnLabel(modelData)).toUpperCase()
                            font.family: ThemeText.family
                            font.pixelSize: 11
                            font.weight: 600
                            font.letterSpacing: 1.6
                            color: button.sorted ? Ov.bulb : Ov.subtle
                            textFormat: Text.PlainText
                        }
                        Kit.Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: header.sort === modelData
                            name: LibraryFormats.sortsUp(header.sort, header.reversed) ? "arrow_upward" : "arrow_downward"
                            size: 14
                            color: Ov.bulb
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Ov.line
    }
}
