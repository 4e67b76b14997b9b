import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// One selectable row of the player's side panels: the accent fill while
// selected, an optional icon before the label.
Kit.Pickable {
    id: option
    property string label
    property bool selected: false
    property string iconName: ""

    x: 12
    width: parent ? parent.width - 24 : 300
    radius: 12
    fill: option.selected ? Ov.bulb : Qt.rgba(1, 1, 1, 0.04)
    Accessible.role: Accessible.Button
    Accessible.name: option.label

    Rectangle {
        width: option.width - 6
        height: 44
        radius: 12
        color: option.fill

        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            spacing: 12
            Kit.Icon {
                visible: option.iconName !== ""
                name: option.iconName
                size: 20
                color: option.selected ? Ov.onBulb : Ov.text
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                width: option.width - 60 - (option.iconName !== "" ? 32 : 0)
                text: option.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: ThemeText.bodyLarge.family
                font.pixelSize: 15
                font.weight: option.selected ? Font.Bold : Font.Medium
                color: option.selected ? Ov.onBulb : Ov.text
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
