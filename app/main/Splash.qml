import QtQuick
import Orvelo.Kit as Kit

// The start-up screen: the logo and the busy dots, no text, no input.
Item {
    Column {
        anchors.centerIn: parent
        spacing: 24
        Kit.OrveloLogo { height: 64; anchors.horizontalCenter: parent.horizontalCenter }
        Kit.Bulbs { count: 9; anchors.horizontalCenter: parent.horizontalCenter }
    }
}
