import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// One row of the side menu: an icon, the label and, above 0, a count; the
// selected row is tinted in the bulb colour.
Item {
    id: row
    property string icon
    property string label
    property bool selected: false
    property int count: 0
    property alias autofocus: pick.autofocus
    property alias focusNode: pick.focusNode
    signal action()

    implicitHeight: pick.implicitHeight + 4

    Kit.Pickable {
        id: pick
        objectName: "menuItem-" + row.label
        width: row.width
        radius: 14
        focusScale: 1
        onTap: row.action()

        Rectangle {
            width: parent.width
            implicitHeight: line.implicitHeight + 22
            radius: 11
            color: row.selected ? Qt.rgba(Ov.bulb.r, Ov.bulb.g, Ov.bulb.b, 0.16) : "transparent"
            Behavior on color { ColorAnimation { duration: 160 } }

            Row {
                id: line
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 24
                spacing: 14
                Kit.Icon {
                    name: row.icon
                    size: 22
                    color: row.selected ? Ov.bulb : Ov.muted
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    width: line.width - 22 - line.spacing - (badge.visible ? badge.width + line.spacing : 0)
                    text: row.label
                    font.family: ThemeText.family
                    font.pixelSize: 15
                    font.weight: row.selected ? 700 : 500
                    color: row.selected ? Ov.text : Ov.muted
                    // A label a little too long for the menu's width is
                    // set a size smaller rather than cut ("Meekijken met
                    // een code"); only a much longer one is cut.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                }
                Count {
                    id: badge
                    visible: row.count > 0
                    count: row.count
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
