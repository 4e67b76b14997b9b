import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// Offers an update the server found for this client (`check`: the update
// check's fields). "Install" downloads, checks and starts it (the app then
// ends); a failed install says why and can be tried again. "Later" closes.
Popup {
    id: dialog
    property alias check: updateState.check
    readonly property alias installState: updateState

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 24
    width: Math.min(parent ? parent.width - 48 : 508, 508)
    closePolicy: updateState.installing ? Popup.NoAutoClose : Popup.CloseOnEscape

    onOpened: Navigator.addDialog(dialog)
    onClosed: Navigator.removeDialog(dialog)

    UpdateDialogState {
        id: updateState
        onCloseRequested: dialog.close()
    }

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
                objectName: "updateVersionLine"
                width: Math.min(parent.width, 460)
                text: (updateState.check.isDowngrade ? L.updateVersionCurrent : L.updateVersionAvailable)
                      .arg(updateState.check.latest || "")
                font: ThemeText.bodyMedium
                color: Ov.muted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Flickable {
                width: Math.min(parent.width, 460)
                height: Math.min(notes.implicitHeight, 220)
                visible: !!updateState.check.notes && updateState.check.notes.trim() !== ""
                contentHeight: notes.implicitHeight
                clip: true
                Text {
                    id: notes
                    width: parent.width
                    text: updateState.check.notes || ""
                    font: ThemeText.bodyMedium
                    color: Ov.text
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
            Column {
                width: Math.min(parent.width, 460)
                spacing: 6
                visible: updateState.installing
                Rectangle {
                    id: track
                    width: parent.width
                    height: 4
                    radius: 2
                    color: Ov.line
                    clip: true
                    Rectangle {
                        // Without a fraction yet a segment runs along the track.
                        id: fill
                        height: parent.height
                        radius: 2
                        color: Ov.bulb
                        width: updateState.progress > 0 ? track.width * Math.min(updateState.progress, 1)
                                                        : track.width / 3
                        NumberAnimation on x {
                            running: updateState.installing && updateState.progress <= 0
                            from: -track.width / 3
                            to: track.width
                            duration: 1200
                            loops: Animation.Infinite
                        }
                        Binding on x {
                            when: updateState.progress > 0
                            value: 0
                        }
                    }
                }
                Text {
                    objectName: "updateProgressLine"
                    width: parent.width
                    text: L.updateDownloading.arg(updateState.percent)
                    font: ThemeText.bodySmall
                    color: Ov.muted
                    textFormat: Text.PlainText
                }
            }
            Text {
                objectName: "updateFailureLine"
                width: Math.min(parent.width, 460)
                visible: updateState.error !== ""
                text: (L.language, L.updateFailed + Kit.ErrorText.errorText(updateState.error || null))
                font: ThemeText.bodyMedium
                color: Ov.onAir
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                Kit.TextButton {
                    id: later
                    objectName: "updateLater"
                    text: L.updateLater
                    enabled: !updateState.installing
                    KeyNavigation.right: install
                    onClicked: dialog.close()
                }
                Kit.FilledButton {
                    id: install
                    objectName: "updateInstall"
                    text: L.updateInstall
                    focus: true
                    enabled: !updateState.installing
                    KeyNavigation.left: later
                    onClicked: updateState.install()
                }
            }
        }
    }
}
