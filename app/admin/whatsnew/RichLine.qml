import QtQuick
import Orvelo
import Orvelo.Core

// One change line of the changelog: "**bold**" runs in bold and "`code`"
// runs in the mono family in the bright accent, the rest plain. The line's
// own text never becomes markup (RichLineText escapes every run).
Text {
    id: richLine
    property string line: ""

    text: RichLineText.styled(richLine.line, Ov.bulbBright)
    textFormat: Text.RichText
    wrapMode: Text.Wrap
    font.family: ThemeText.family
    font.pixelSize: 15
    lineHeight: 1.4
    color: Ov.text
}
