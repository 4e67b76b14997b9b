import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// A circular action of the show header: a circle 54 across with its icon,
// the label under it, in a column 64 wide. Active: ring and icon in the
// accent colour.
Kit.Pickable {
    id: action
    property string icon
    property string label
    property bool active: false

    radius: 20
    focusScale: 1.06
    Accessible.role: Accessible.Button
    Accessible.name: action.label
    Accessible.checkable: true
    Accessible.checked: action.active

    Column {
        width: 64
        spacing: 6
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 54
            height: 54
            radius: 27
            color: action.active ? "transparent" : Qt.rgba(Ov.text.r, Ov.text.g, Ov.text.b, 0.08)
            border.width: 1.5
            border.color: action.active ? Ov.bulb : Qt.rgba(Ov.text.r, Ov.text.g, Ov.text.b, 0.2)
            Kit.Icon {
                anchors.centerIn: parent
                name: action.icon
                size: 23
                color: action.active ? Ov.bulb : Ov.text
            }
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: action.label
            textFormat: Text.PlainText
            font.family: ThemeText.family
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Ov.muted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
