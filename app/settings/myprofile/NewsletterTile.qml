import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The newsletter: the subscription switch with the address it goes to,
// and the line that changes the address. Nothing shows while the server
// offers no newsletter or has not answered.
Column {
    id: tile
    objectName: "newsletterTile"
    width: parent ? parent.width : 480
    visible: newsletter.shown

    readonly property alias tileState: newsletter

    NewsletterTileState {
        id: newsletter
    }

    Component.onCompleted: Qt.callLater(newsletter.load)

    SwitchRow {
        objectName: "newsletterSwitch"
        width: tile.width
        icon: "mail"
        label: L.setNewsletter
        line: newsletter.line
        checked: newsletter.on
        onToggled: (on) => newsletter.toggle(on)
    }
    SettingsRow {
        objectName: "newsletterEmail"
        width: tile.width
        icon: "alternate_email"
        label: L.newsletterChangeEmail
        onTap: newsletter.changeEmail()
    }
}
