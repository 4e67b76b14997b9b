import QtQuick
import Orvelo.Core

// A count on a pill in the accent colour, at least 28 wide.
Rectangle {
    property int count: 0
    width: Math.max(28, number.implicitWidth + 14)
    height: 24
    radius: height / 2
    color: Ov.bulb
    Text {
        id: number
        anchors.centerIn: parent
        text: String(parent.count)
        font.family: ThemeText.monoFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Ov.onBulb
    }
}
