import QtQuick
import Orvelo.Core

// A glyph of the Material icon font, named by its ligature ("dns", "lock").
Text {
    property string name
    property real size: 24
    text: name
    color: Ov.text
    font.family: ThemeText.iconFamily
    font.pixelSize: size
    textFormat: Text.PlainText
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
