import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// What the server update's confirmation shows under its message: the
// release's changelog card (`entry`) under "What's new". The card does not
// take the focus first: the Install button has it.
Column {
    property var entry: ({})
    // The card of 560 the confirmation stands in, less its padding.
    readonly property real preferredWidth: 512
    spacing: 12
    Text {
        text: L.whatsNew.toUpperCase()
        font: ThemeText.titleSmall
        color: Ov.muted
        textFormat: Text.PlainText
    }
    ChangelogCard {
        width: parent.width
        entry: parent.entry
    }
}
