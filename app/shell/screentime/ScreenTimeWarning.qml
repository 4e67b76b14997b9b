import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// The banner before the screen-time stop: a raised card with an hourglass
// and how many minutes of watch time are left.
Rectangle {
    id: banner
    property string text

    implicitWidth: row.implicitWidth + 2 * 18
    implicitHeight: row.implicitHeight + 2 * 12
    radius: 14
    color: Ov.raised
    border.width: 1
    border.color: Ov.line

    // The raised look: a soft shade under the card.
    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: -6
        anchors.leftMargin: -2
        anchors.rightMargin: -2
        radius: banner.radius + 2
        color: Qt.rgba(0, 0, 0, 0.28)
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 12
        Kit.Icon {
            name: "hourglass_bottom"
            color: Ov.bulb
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "warningText"
            anchors.verticalCenter: parent.verticalCenter
            text: banner.text
            font.family: ThemeText.bodyLarge.family
            font.pixelSize: ThemeText.bodyLarge.pixelSize
            font.weight: 600
            color: Ov.text
            textFormat: Text.PlainText
        }
    }
}
