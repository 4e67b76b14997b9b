import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// One of the user's own requests: a small poster, the title and year, the
// status (with the administrator's note) in its colour and, while it waits
// for approval, "Withdraw". An available request with an item opens it.
//
//   MineTile { request: modelData; onWithdraw: page.withdraw(index); onOpen: page.openMine(index) }
Item {
    id: tile

    // A map as RequestsScreenState.mine gives it.
    property var request
    signal withdraw()
    signal open()

    implicitHeight: 78

    function tone(name) {
        switch (name) {
        case "ok": return Ov.ok
        case "onAir": return Ov.onAir
        case "bulb": return Ov.bulb
        default: return Ov.subtle
        }
    }

    Kit.Pickable {
        id: body
        objectName: "mineRow"
        width: tile.width - (withdrawButton.visible ? withdrawButton.width + 12 : 0)
        radius: 12
        enabled: tile.request.opens
        onTap: tile.open()
        Accessible.role: Accessible.Button
        Accessible.name: tile.request.title

        Row {
            width: body.width - 6
            height: 72
            spacing: 14
            Kit.NetImage {
                width: 48
                height: 72
                radius: 6
                kind: "thumb"
                path: tile.request.poster
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 62
                spacing: 4
                Text {
                    objectName: "mineTitle"
                    width: parent.width
                    text: tile.request.title
                    textFormat: Text.PlainText
                    font: ThemeText.titleMedium
                    color: Ov.text
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "mineStatus"
                    width: parent.width
                    text: tile.request.status
                    textFormat: Text.PlainText
                    font: ThemeText.bodySmall
                    color: tile.tone(tile.request.tone)
                    elide: Text.ElideRight
                }
            }
        }
    }
    Kit.OutlinedButton {
        id: withdrawButton
        objectName: "mineWithdraw"
        anchors.right: parent.right
        anchors.verticalCenter: body.verticalCenter
        visible: tile.request.withdrawable
        text: L.requestsWithdraw
        onClicked: tile.withdraw()
    }
}
