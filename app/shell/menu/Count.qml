import QtQuick
import Orvelo.Core

// A count badge: a pill in the bulb colour with the count, "99+" from 100.
Rectangle {
    property int count: 0
    readonly property string text: count < 100 ? String(count) : "99+"
    implicitWidth: Math.max(height, number.implicitWidth + 14)
    implicitHeight: number.implicitHeight + 4
    radius: 20
    color: Ov.bulb
    Text {
        id: number
        objectName: "countText"
        anchors.centerIn: parent
        text: parent.text
        color: Ov.onBulb
        font.family: ThemeText.family
        font.pixelSize: 12
        font.weight: 700
        textFormat: Text.PlainText
    }
}
