import QtQuick
import Orvelo.Core

// The recordings segment: not in this build yet.
Item {
    Text {
        width: parent.width
        text: L.pageNotInBuild
        color: Ov.muted
        font: ThemeText.bodyLarge
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
}
