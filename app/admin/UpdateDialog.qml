import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// Offers an update the server found for this client (`check`: the update
// check's fields). "Install" downloads, checks and starts it (the app then
// ends); a failed install says why and can be tried again. "Later" closes.
//
// A dialog of the kit's frame: the back keys, Escape (and whatever else
// dismisses the kit's dialogs) close it, and the element that had the focus
// before takes it back. Closing it while the installer downloads does not
// stop the install: the updater goes on without the dialog.
Kit.DialogFrame {
    id: dialog
    property alias check: updateState.check
    readonly property alias installState: updateState

    args: ({ title: L.updateAvailable })

    UpdateDialogState {
        id: updateState
        onCloseRequested: dialog.close()
    }

    Text {
        objectName: "updateVersionLine"
        width: parent ? parent.width : 0
        // The version goes in once: a version holding "%1" stays as it is.
        text: (updateState.check.isDowngrade ? L.updateVersionCurrent : L.updateVersionAvailable)
              .replace(/%1/g, () => updateState.check.latest || "")
        font: ThemeText.bodyMedium
        color: Ov.muted
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Flickable {
        width: parent ? parent.width : 0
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
    // The progress; while the install runs both buttons are off, so the
    // progress itself holds the focus.
    Rectangle {
        id: progressBox
        objectName: "updateProgress"
        width: parent ? parent.width : 0
        implicitWidth: 460
        height: progressColumn.implicitHeight + 12
        visible: updateState.installing
        activeFocusOnTab: updateState.installing
        radius: 8
        color: "transparent"
        border.width: progressBox.activeFocus ? 2 : 0
        border.color: Ov.bulb
        Column {
            id: progressColumn
            x: 6
            y: 6
            width: parent.width - 12
            spacing: 6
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
    }
    Text {
        objectName: "updateFailureLine"
        width: parent ? parent.width : 0
        visible: updateState.error !== ""
        text: (L.language, L.updateFailed + Kit.ErrorText.errorText(updateState.error || null))
        font: ThemeText.bodyMedium
        color: Ov.onAir
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Row {
        anchors.right: parent ? parent.right : undefined
        spacing: 8
        Kit.TextButton {
            id: later
            objectName: "updateLater"
            text: L.updateLater
            enabled: !updateState.installing
            onClicked: dialog.close()
        }
        Kit.FilledButton {
            id: install
            objectName: "updateInstall"
            text: L.updateInstall
            focus: true
            enabled: !updateState.installing
            onClicked: {
                updateState.install()
                // The buttons turn off: the progress takes the focus.
                progressBox.forceActiveFocus()
            }
        }
    }
}
