import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The collections of an item's library (CollectionsState): the error line,
// a busy circle until the list or an error is there, one row with a check
// box per collection (the first has the focus), "New collection" and
// "Close".
Kit.DialogFrame {
    id: dialog
    property CollectionsState model

    width: Math.min(440, parent ? parent.width - 32 : 440)
    Component.onCompleted: Qt.callLater(() => { if (dialog.model) dialog.model.load() })

    Text {
        objectName: "collectionsError"
        width: parent ? parent.width : 0
        visible: text !== ""
        text: dialog.model ? dialog.model.message : ""
        textFormat: Text.PlainText
        font: ThemeText.bodyMedium
        color: Ov.onAir
        wrapMode: Text.Wrap
    }
    Kit.Spinner {
        objectName: "collectionsBusy"
        visible: !!dialog.model && !dialog.model.hasList && dialog.model.message === ""
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    }

    Repeater {
        model: dialog.model ? dialog.model.collections : []
        Kit.Pickable {
            id: row
            required property var modelData
            required property int index
            objectName: "collectionRow-" + index
            width: parent ? parent.width : implicitWidth
            radius: 12
            autofocus: index === 0
            onTap: dialog.model.toggle(index)
            Accessible.role: Accessible.CheckBox
            Accessible.name: row.modelData.name
            Accessible.checked: row.modelData.contains

            Item {
                width: row.width - 6
                height: 52
                Kit.Icon {
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.modelData.contains ? "check_box" : "check_box_outline_blank"
                    color: row.modelData.contains ? Ov.bulb : Ov.muted
                }
                Column {
                    x: 44
                    width: parent.width - x - 8
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: parent.width
                        text: row.modelData.name
                        font: ThemeText.bodyLarge
                        color: Ov.text
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Text {
                        width: parent.width
                        text: row.modelData.count
                        font: ThemeText.bodySmall
                        color: Ov.muted
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }

    Kit.Pickable {
        id: newRow
        objectName: "newCollectionRow"
        width: parent ? parent.width : implicitWidth
        radius: 12
        onTap: dialog.model.addNew()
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
                text: L.adminNewCollection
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
            objectName: "collectionsClose"
            anchors.right: parent.right
            text: L.close
            onClicked: dialog.model.close()
        }
    }
}
