import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// Where a category's values are stored: a pill with an icon and the text,
// in the scope's colour ("device" or "profile").
Rectangle {
    id: badge
    property string scope
    property string text

    readonly property color tint: scope === "device" ? "#4ea1f5" : Ov.bulb

    implicitWidth: content.implicitWidth + 24
    implicitHeight: content.implicitHeight + 10
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
    border.width: 1
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.45)

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        Kit.Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: badge.scope === "device" ? "computer" : "person"
            size: 16
            color: badge.tint
        }
        Text {
            objectName: "scopeBadgeText"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.text
            font.family: ThemeText.family
            font.pixelSize: 13
            font.weight: 600
            color: badge.tint
            textFormat: Text.PlainText
        }
    }
}
