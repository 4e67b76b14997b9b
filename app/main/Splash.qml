import QtQuick
import Orvelo.Kit as Kit

// The start-up screen: the logo and, while `busy`, the busy dots below it;
// no text, no input. The logo stands in the same place either way.
Item {
    id: splash
    property bool busy: true

    Column {
        anchors.centerIn: parent
        spacing: 24
        Kit.OrveloLogo { height: 64; anchors.horizontalCenter: parent.horizontalCenter }
        Item {
            width: dots.width
            height: dots.height
            anchors.horizontalCenter: parent.horizontalCenter
            Kit.Bulbs { id: dots; count: 9; visible: splash.busy }
        }
    }
}
