import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// "Podcast settings": the feed's address and last check, automatic
// download, and how many episodes the server keeps; Cancel and Save. Its
// model (PodcastSettingsState) answers true once the server took them.
Kit.DialogFrame {
    id: dialog
    property PodcastSettingsState model

    Column {
        readonly property real preferredWidth: 460
        width: parent.width
        spacing: 12

        TextEdit {
            objectName: "podcastFeedUrl"
            width: parent.width
            readOnly: true
            selectByMouse: true
            text: dialog.model.feedUrl
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WrapAnywhere
            font: ThemeText.bodyMedium
            color: Ov.text
        }
        Text {
            objectName: "podcastLastChecked"
            visible: text !== ""
            text: (L.language, dialog.model.lastChecked)
            textFormat: Text.PlainText
            font: ThemeText.bodySmall
            color: Ov.muted
        }
        Kit.Pickable {
            id: autoRow
            objectName: "podcastAutoDownload"
            width: parent.width
            radius: 12
            focus: true
            onTap: dialog.model.autoDownload = !dialog.model.autoDownload
            Accessible.role: Accessible.CheckBox
            Accessible.checked: dialog.model.autoDownload
            Item {
                width: autoRow.width - 6
                height: autoTexts.implicitHeight + 16
                Column {
                    id: autoTexts
                    x: 8
                    y: 8
                    width: parent.width - autoSwitch.width - 24
                    Text {
                        width: parent.width
                        text: L.podcastAutoDownload
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: ThemeText.bodyLarge
                        color: Ov.text
                    }
                    Text {
                        width: parent.width
                        text: L.podcastAutoDownloadNote
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: ThemeText.bodySmall
                        color: Ov.muted
                    }
                }
                Switch {
                    id: autoSwitch
                    // The accent of the palette in force, not the style's.
                    M.Material.accent: Ov.bulb
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    focusPolicy: Qt.NoFocus
                    checked: dialog.model.autoDownload
                    onToggled: dialog.model.autoDownload = checked
                }
            }
        }
        Text {
            text: L.podcastKeepHeading
            textFormat: Text.PlainText
            font: ThemeText.titleSmall
            color: Ov.text
        }
        Kit.Pickable {
            id: keepRow
            objectName: "podcastKeep"
            width: parent.width
            radius: 12
            onTap: dialog.model.chooseKeep()
            Rectangle {
                width: keepRow.width - 6
                height: 48
                radius: 10
                color: Ov.raised
                border.width: 1
                border.color: Ov.lineStrong
                Text {
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    text: (L.language, dialog.model.keepText)
                    textFormat: Text.PlainText
                    font: ThemeText.bodyLarge
                    color: Ov.text
                }
                Kit.Icon {
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow_drop_down"
                    color: Ov.muted
                }
            }
        }
        Text {
            width: parent.width
            text: L.podcastKeepNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: ThemeText.bodySmall
            color: Ov.muted
        }
    }
    Row {
        anchors.right: parent ? parent.right : undefined
        spacing: 12
        Kit.OutlinedButton {
            objectName: "podcastSettingsCancel"
            text: L.cancel
            onClicked: dialog.model.cancel()
        }
        Kit.FilledButton {
            objectName: "podcastSettingsSave"
            enabled: !dialog.model.saving
            busy: dialog.model.saving
            text: L.save
            onClicked: dialog.model.save()
        }
    }
}
