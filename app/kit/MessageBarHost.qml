import QtQuick
import Orvelo.Core
import Orvelo.Kit

// Draws the window's message bar (MessageBar): a floating bar in the
// raised colour at the bottom centre, an optional icon in the bulb colour
// and, 12 pixels after it, the text. The root view places one over
// everything; it never takes the focus or the mouse.
Item {
    id: host
    anchors.fill: parent
    z: 1000

    Component.onCompleted: MessageBar.addHost(host)
    Component.onDestruction: MessageBar.removeHost(host)

    Rectangle {
        id: bar
        objectName: "messageBar"
        readonly property bool open: MessageBar.shown
        anchors.horizontalCenter: parent.horizontalCenter
        y: open ? host.height - height - 24 : host.height + 8
        width: Math.min(host.width - 32, 40 + (icon.visible ? icon.width + row.spacing : 0) + message.implicitWidth)
        height: Math.max(48, row.implicitHeight + 24)
        radius: 12
        color: Ov.raised
        border.width: 1
        border.color: Ov.line
        opacity: open ? 1 : 0
        visible: opacity > 0
        Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 200 } }

        Row {
            id: row
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 40
            spacing: 12
            Icon {
                id: icon
                name: MessageBar.icon
                visible: MessageBar.icon !== ""
                size: 22
                color: Ov.bulb
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: message
                objectName: "messageText"
                width: parent.width - (icon.visible ? icon.width + row.spacing : 0)
                text: MessageBar.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: ThemeText.messageBar
                color: Ov.text
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
