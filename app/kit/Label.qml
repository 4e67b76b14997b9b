import QtQuick
import Orvelo.Core

// A small label: `text` in upper case in the theme's label small style
// (mono, 11, letter spacing 2), in `color` (the style's subtle colour when
// not given). Plain text always.
//
//   Kit.Label { text: L.kidsLabel; color: Ov.bulb }
Text {
    textFormat: Text.PlainText
    font.family: ThemeText.labelSmall.family
    font.pixelSize: ThemeText.labelSmall.pixelSize
    font.weight: ThemeText.labelSmall.weight
    font.letterSpacing: ThemeText.labelSmall.letterSpacing
    font.capitalization: Font.AllUppercase
    color: Ov.subtle
}
