import QtQuick
import Orvelo.Core

// A section heading of the player's side panels: upper case, spaced, quiet.
Text {
    property string heading
    width: parent ? parent.width : implicitWidth
    text: heading.toUpperCase()
    textFormat: Text.PlainText
    font.family: "JetBrains Mono"
    font.pixelSize: 11
    font.letterSpacing: 2
    color: Ov.subtle
    leftPadding: 20
    rightPadding: 20
    topPadding: 16
    bottomPadding: 6
}
