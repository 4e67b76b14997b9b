import QtQuick
import Orvelo.Core

// A chip: a small stadium with a text, optionally led by an icon. A choice
// chip (`selected` set) fills with the accent colour while selected; an
// action chip leaves `selected` false and shows its icon in the accent.
//
//   Kit.Chip { text: "Films  3"; selected: true; onTap: state.select(id) }
//   Kit.Chip { text: L.watchlistNew; iconName: "add"; onTap: state.newList() }
Pickable {
    id: chip
    property string text
    property string iconName: ""
    property color iconColor: chip.selected ? Ov.onBulb : Ov.bulb
    property bool selected: false

    radius: 18
    fill: chip.selected ? Ov.bulb : Ov.raised
    Accessible.role: Accessible.Button
    Accessible.name: chip.text

    Rectangle {
        width: row.implicitWidth + 28
        height: 36
        radius: height / 2
        color: chip.fill
        border.width: chip.selected ? 0 : 1
        border.color: Ov.lineStrong

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Icon {
                name: chip.iconName
                visible: chip.iconName !== ""
                size: 18
                color: chip.iconColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "chipText"
                text: chip.text
                font: ThemeText.labelLarge
                color: chip.selected ? Ov.onBulb : Ov.text
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
