import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The imported accounts (ImportedUsersState): what they are, the select
// and send buttons, then one row per account with its check box (or a
// check mark once activated), its address, source and status, and an edit
// button for its address.
AccountPage {
    id: page
    objectName: "importedUsers"
    title: L.setImportedAccounts
    readonly property alias usersState: users

    ImportedUsersState {
        id: users
    }
    Component.onCompleted: Qt.callLater(users.load)

    // The page's main action takes the initial focus once the list shows:
    // the select button, else (nothing to mail) the first account's row.
    property bool focusPlaced: false
    function placeFocus() {
        if (page.focusPlaced || !users.loaded || users.accountRows.count === 0
                || !Kit.FocusNavigator.mayPlaceFocus(page))
            return
        page.focusPlaced = true
        if (selectButton.enabled) {
            selectButton.forceActiveFocus()
        } else {
            list.positionViewAtBeginning()
            const first = list.itemAtIndex(0)
            if (first)
                first.pick.forceActiveFocus()
        }
    }
    Connections {
        target: users
        function onChanged() { Qt.callLater(page.placeFocus) }
    }

    Kit.Spinner {
        objectName: "importedBusy"
        anchors.centerIn: parent
        visible: !users.loaded && users.error === ""
    }
    Text {
        objectName: "importedMessage"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        visible: !users.loaded && users.error !== "" || users.loaded && users.accountRows.count === 0
        text: users.loaded ? L.adminNoImported : (L.language, Kit.ErrorText.errorText(users.error || null))
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        font: ThemeText.bodyLarge
        color: Ov.text
        wrapMode: Text.Wrap
    }

    Column {
        id: content
        anchors.fill: parent
        visible: users.loaded && users.accountRows.count > 0
        spacing: 16

        Text {
            width: Math.min(parent.width, 860)
            text: L.adminImportedIntro
            font: ThemeText.bodyMedium
            color: Ov.muted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Row {
            spacing: 12
            Kit.OutlinedButton {
                id: selectButton
                objectName: "selectButton"
                enabled: users.mailableCount > 0
                text: users.allSelected ? L.adminSelectNone : L.adminSelectAll.arg(users.mailableCount)
                onClicked: users.selectAll()
            }
            Kit.FilledButton {
                objectName: "sendButton"
                iconName: "send"
                busy: users.sending
                enabled: users.selectedCount > 0 && !users.sending
                text: L.adminSendMail.arg(users.selectedCount)
                onClicked: users.send()
            }
        }

        ListView {
            id: list
            objectName: "importedList"
            width: parent.width
            height: parent.height - y
            clip: true
            spacing: 4
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            // Changed in place by account id: a toggle, a send or an address
            // change keeps the rows (and the focus on them).
            model: users.accountRows
            delegate: Item {
                id: row
                required property var model
                required property int index
                readonly property var modelData: model.row
                readonly property alias pick: pick
                objectName: "account-" + index
                width: list.width - 12
                height: 64

                Kit.Pickable {
                    id: pick
                    objectName: "accountRow"
                    anchors.left: parent.left
                    anchors.right: edit.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 12
                    onTap: users.toggle(row.index)
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: row.modelData.username
                    Accessible.checked: row.modelData.selected

                    Item {
                        width: pick.width - 6
                        height: 56
                        Kit.Icon {
                            objectName: "accountMark"
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            name: row.modelData.activated ? "check"
                                : row.modelData.selected ? "check_box" : "check_box_outline_blank"
                            color: row.modelData.activated ? Ov.ok
                                : row.modelData.mailable ? (row.modelData.selected ? Ov.bulb : Ov.muted) : Ov.line
                        }
                        Column {
                            x: 44
                            width: parent.width - x - 8
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                width: parent.width
                                text: row.modelData.username
                                font: ThemeText.bodyLarge
                                color: Ov.text
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                            Text {
                                objectName: "accountLine"
                                width: parent.width
                                text: row.modelData.line
                                font: ThemeText.bodySmall
                                color: row.modelData.failed ? Ov.onAir : Ov.muted
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
                Kit.IconButton {
                    id: edit
                    objectName: "editEmail"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !row.modelData.activated
                    width: visible ? implicitWidth : 0
                    iconName: "edit"
                    text: L.adminChangeEmail
                    onClicked: users.changeEmail(row.index)
                }
            }
        }
    }
}
