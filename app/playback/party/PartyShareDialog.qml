import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// "Watch together": the share link's QR code on white, the code, the hint
// and "Copy link"; below them, once loaded, the profiles to invite, each
// with a check box (a present one stays ticked). "Close", and "Invite"
// while at least one profile is ticked. Its model is a
// PartyShareDialogState.
Kit.DialogFrame {
    id: dialog
    property PartyShareDialogState model
    readonly property bool selecting: dialog.model ? dialog.model.selectedCount > 0 : false

    width: Math.min(560 + 48, parent ? parent.width - 32 : 608)

    Flickable {
        id: scroller
        width: parent ? parent.width : 560
        height: Math.min(content.implicitHeight,
                         Math.max(200, (dialog.parent ? dialog.parent.height : 720) - 260))
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            width: scroller.width

            Row {
                spacing: 20
                Rectangle {
                    width: 128
                    height: 128
                    radius: 10
                    color: "white"
                    Kit.QrCode {
                        objectName: "partyQr"
                        x: 8
                        y: 8
                        width: 112
                        height: 112
                        color: "black"
                        level: Kit.QrCode.Level.Low
                        text: dialog.model ? dialog.model.link : ""
                    }
                }
                Column {
                    width: content.width - 128 - 20
                    Kit.Label {
                        text: L.partyCode
                    }
                    TextEdit {
                        objectName: "partyCodeText"
                        text: dialog.model ? dialog.model.code : ""
                        readOnly: true
                        selectByMouse: true
                        activeFocusOnTab: false
                        textFormat: TextEdit.PlainText
                        font.family: ThemeText.displayLarge.family
                        font.pixelSize: ThemeText.displayLarge.pixelSize
                        font.bold: true
                        font.letterSpacing: 6
                        color: Ov.text
                        selectionColor: Ov.bulb
                        selectedTextColor: Ov.onBulb
                    }
                    Item { width: 1; height: 8 }
                    Text {
                        width: parent.width
                        text: L.partyShareHint
                        font: ThemeText.bodySmall
                        color: Ov.muted
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                    Item { width: 1; height: 8 }
                    Kit.TextButton {
                        objectName: "partyCopyLink"
                        text: L.partyCopyLink
                        iconName: "link"
                        onClicked: dialog.model.copyLink()
                    }
                }
            }

            Kit.Spinner {
                objectName: "partyInviteesLoading"
                visible: dialog.model ? dialog.model.loading : false
                anchors.horizontalCenter: parent.horizontalCenter
                size: 28
            }

            Column {
                id: invite
                visible: dialog.model ? dialog.model.invitees.length > 0 : false
                width: parent.width
                topPadding: 16
                spacing: 4
                Text {
                    text: L.partyInvite.toUpperCase()
                    font: ThemeText.titleSmall
                    color: Ov.muted
                    textFormat: Text.PlainText
                    bottomPadding: 4
                }
                Repeater {
                    model: dialog.model ? dialog.model.invitees : []
                    Kit.Pickable {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "invitee-" + index
                        width: invite.width
                        radius: 12
                        onTap: dialog.model.toggle(modelData.id)
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: modelData.name
                        Accessible.checked: modelData.ticked

                        Item {
                            width: row.width - 6
                            height: 52
                            Kit.Icon {
                                x: 8
                                anchors.verticalCenter: parent.verticalCenter
                                name: row.modelData.ticked ? "check_box" : "check_box_outline_blank"
                                color: row.modelData.ticked ? Ov.bulb : Ov.muted
                                opacity: row.modelData.present ? 0.5 : 1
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
                                    maximumLineCount: 1
                                    textFormat: Text.PlainText
                                }
                                Text {
                                    width: parent.width
                                    visible: text !== ""
                                    text: row.modelData.account
                                    font: ThemeText.bodySmall
                                    color: Ov.muted
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Row {
        anchors.right: parent ? parent.right : undefined
        spacing: 12
        Kit.TextButton {
            id: closeButton
            objectName: "partyShareClose"
            text: L.close
            focus: !dialog.selecting
            onClicked: dialog.model.close()
        }
        Kit.FilledButton {
            objectName: "partyShareInvite"
            visible: dialog.selecting
            text: L.partyInvite
            enabled: dialog.model ? !dialog.model.sending : false
            onClicked: dialog.model.invite()
        }
    }
}
