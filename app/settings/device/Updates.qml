import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The updates page: the check at start, the channel (fixed by the
// administrator when locked), a check on request with its result and the
// offer to install what it found.
Column {
    id: page
    objectName: "updatesBody"
    width: parent ? parent.width : 480

    UpdatesState { id: updates }

    Kit.Section {
        width: page.width
        SwitchRow {
            objectName: "autoUpdate"
            icon: "system_update"
            label: L.setCheckAtStart
            line: L.devAutoUpdateLine
            checked: updates.autoUpdate
            onToggled: (on) => updates.setAutoUpdate(on)
        }
        Item {
            objectName: "channelRow"
            width: parent ? parent.width : 0
            implicitHeight: Math.max(64, channelTexts.implicitHeight + 20, channels.height + 16)
            Kit.Icon {
                id: fork
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                name: "call_split"
                color: Ov.muted
            }
            Column {
                id: channelTexts
                anchors.left: fork.right
                anchors.leftMargin: 16
                anchors.right: channels.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    width: parent.width
                    text: L.devChannel
                    font: ThemeText.listTitle
                    color: Ov.text
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "channelLocked"
                    width: parent.width
                    visible: updates.locked
                    text: L.devChannelLocked
                    font: ThemeText.listSubtitle
                    color: Ov.muted
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
            Kit.Segmented {
                id: channels
                objectName: "channel"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 280
                enabled: !updates.locked
                opacity: enabled ? 1 : 0.55
                model: updates.channels
                current: updates.channel === "Test" ? 1 : 0
                onChosen: (index) => updates.pickChannel(updates.channels[index].value)
            }
        }
        Flow {
            x: 16
            width: parent ? parent.width - 32 : 0
            spacing: 8
            topPadding: 8
            bottomPadding: 8
            Kit.OutlinedButton {
                objectName: "checkForUpdates"
                text: L.devCheckForUpdates
                iconName: "refresh"
                busy: updates.busy
                enabled: !updates.busy
                onClicked: updates.check()
            }
            Kit.FilledButton {
                objectName: "installUpdate"
                visible: updates.installLabel !== ""
                text: updates.installLabel
                iconName: "download"
                onClicked: updateDialog.createObject(page, { check: updates.result }).open()
            }
        }
        Text {
            objectName: "updateError"
            x: 16
            width: parent ? parent.width - 32 : 0
            visible: updates.error !== ""
            text: (L.language, Kit.ErrorText.errorText(updates.error || null))
            font: ThemeText.bodyMedium
            color: Ov.onAir
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Text {
            objectName: "updateResult"
            x: 16
            width: parent ? parent.width - 32 : 0
            visible: updates.resultLine !== ""
            bottomPadding: 12
            text: updates.resultLine
            font: ThemeText.bodyMedium
            color: Ov.text
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }

    Component {
        id: updateDialog
        UpdateDialog {
            onClosed: destroy()
        }
    }
}
