import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// Offers an update the server found for this client (`check`: the update
// check's fields). "Later" closes it. Installing is not in this build yet.
Popup {
    id: dialog
    property var check: ({})

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 24
    width: Math.min(parent ? parent.width - 48 : 480, 480)
    closePolicy: Popup.CloseOnEscape

    onOpened: Navigator.addDialog(dialog)
    onClosed: Navigator.removeDialog(dialog)

    background: Rectangle {
        radius: 28
        color: Ov.surface
        border.width: 1
        border.color: Ov.line
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.55) }

    contentItem: FocusScope {
        implicitHeight: column.implicitHeight
        focus: true
        Column {
            id: column
            width: parent.width
            spacing: 12
            Text {
                width: parent.width
                text: L.updateAvailable
                font: ThemeText.titleLarge
                color: Ov.text
                textFormat: Text.PlainText
            }
            Text {
                width: parent.width
                visible: !!dialog.check.latest
                text: L.updateVersion.arg(dialog.check.latest || "")
                font: ThemeText.bodyMedium
                color: Ov.muted
                textFormat: Text.PlainText
            }
            Text {
                width: parent.width
                visible: !!dialog.check.notes
                text: dialog.check.notes || ""
                font: ThemeText.bodyMedium
                color: Ov.text
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                width: parent.width
                text: L.updateInstallNotInBuild
                font: ThemeText.bodySmall
                color: Ov.subtle
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Kit.TextButton {
                anchors.right: parent.right
                text: L.updateLater
                focus: true
                onClicked: dialog.close()
            }
        }
    }
}
