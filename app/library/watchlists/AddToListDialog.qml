import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// "Add to list": one row with a check box per watch list (the first row
// has the focus), a "New list" row and "Close". Its model
// (ChooseListsDialog) ticks a row only once the server took the change.
Kit.DialogFrame {
    id: dialog
    property ChooseListsDialog model

    width: Math.min(400, parent ? parent.width - 32 : 400)

    Repeater {
        model: dialog.model ? dialog.model.listRows : null
        Kit.Pickable {
            id: listRow
            required property int index
            required property var row
            readonly property var list: row
            objectName: "listRow-" + index
            width: parent ? parent.width : implicitWidth
            radius: 12
            autofocus: index === 0
            onTap: dialog.model.toggle(index)
            Accessible.role: Accessible.CheckBox
            Accessible.name: list.label || ""
            Accessible.checked: list.ticked === true

            Item {
                width: listRow.width - 6
                height: 44
                Kit.Icon {
                    objectName: "listTick"
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    name: listRow.list.ticked ? "check_box" : "check_box_outline_blank"
                    color: listRow.list.ticked ? Ov.bulb : Ov.muted
                    opacity: listRow.list.busy ? 0.5 : 1
                }
                Text {
                    x: 44
                    width: parent.width - x - 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: listRow.list.label || ""
                    font: ThemeText.bodyLarge
                    color: Ov.text
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
        }
    }

    Kit.Pickable {
        id: newRow
        objectName: "newListRow"
        width: parent ? parent.width : implicitWidth
        radius: 12
        onTap: dialog.model.newList()
        Item {
            width: newRow.width - 6
            height: 44
            Kit.Icon {
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                name: "add"
                color: Ov.bulb
            }
            Text {
                x: 44
                anchors.verticalCenter: parent.verticalCenter
                text: L.watchlistNew
                font: ThemeText.bodyLarge
                color: Ov.text
                textFormat: Text.PlainText
            }
        }
    }

    Item {
        width: parent ? parent.width : 0
        height: close.height
        Kit.TextButton {
            id: close
            objectName: "addToListClose"
            anchors.right: parent.right
            text: L.watchlistClose
            onClicked: dialog.model.close()
        }
    }
}
