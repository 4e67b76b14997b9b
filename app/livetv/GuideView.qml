import QtQuick
import Orvelo.Core

// The programme guide's segment: not in this build yet.
Item {
    // The selected group; undefined for all channels.
    property var group

    Text {
        width: parent.width
        text: L.pageNotInBuild
        color: Ov.muted
        font: ThemeText.bodyLarge
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
}
