import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The server's own update, for administrators: the last outcome, a check
// for a newer release and its install, then every step of a running update
// through the server's restart. Shows nothing on a server without the
// update feature. Closing it (leaving the page) stops the following.
Item {
    id: panel
    readonly property alias panelState: update
    // The progress is asked for once this holds (the dashboard's own
    // information is in), after the panel's first frame.
    property bool ready: true
    property bool asked: false

    implicitHeight: update.hidden ? 0 : box.implicitHeight
    visible: !update.hidden

    function askOnce() {
        if (panel.ready && !panel.asked) {
            panel.asked = true
            update.load()
        }
    }
    onReadyChanged: askOnce()
    Component.onCompleted: askOnce()

    // The panel's main button takes the focus: "Install <version>" when
    // offered, else the check; false when neither shows.
    function focusMain() {
        if (installButton.visible && installButton.enabled) {
            installButton.forceActiveFocus()
            return true
        }
        if (checkButton.visible && checkButton.enabled && !update.hidden) {
            checkButton.forceActiveFocus()
            return true
        }
        return false
    }

    // The answer of a check is in (once its buttons show): the focus that
    // the box held goes on to the main button.
    function afterCheck() {
        if (!panel.focusAfterCheck || update.busy)
            return
        // The box stays focusable while it holds the focus (no button
        // shows to take it).
        if (box.activeFocus && !panel.focusMain())
            return
        panel.focusAfterCheck = false
    }

    // An install started from "Install" hands the focus to the box once
    // the update runs (the buttons are gone then).
    property bool focusToBox: false
    // A check started from the focused check button: the box holds the
    // focus while the button is disabled, and the panel's main button
    // takes it when the answer is in.
    property bool focusAfterCheck: false
    // The box holds the focus while no button shows to take it.
    readonly property bool boxHolds: (update.active || panel.focusAfterCheck) && !update.hidden
    onBoxHoldsChanged: {
        if (!panel.boxHolds)
            Qt.callLater(panel.handOver)
    }
    // The update ended (or the check's answer came) with the box focused:
    // its main button takes the focus, else the outcome's close button.
    function handOver() {
        if (!box.activeFocus || panel.boxHolds)
            return
        if (!panel.focusMain() && close.visible)
            close.forceActiveFocus()
    }
    ServerUpdatePanelState {
        id: update
        onChanged: {
            if (panel.focusToBox && update.active) {
                panel.focusToBox = false
                box.forceActiveFocus()
            }
            if (panel.focusAfterCheck && !update.busy)
                Qt.callLater(panel.afterCheck)
        }
    }

    Rectangle {
        id: box
        objectName: "serverUpdateBox"
        // While an update runs it shows no buttons, and while a check runs
        // its button is disabled: the box itself takes the focus then, so
        // the focus that stood on the button stays here.
        // Qt keeps an element that holds the focus focusable: the box
        // hands the focus on first (handOver), then stops taking it.
        activeFocusOnTab: panel.boxHolds || box.activeFocus
        border.width: box.activeFocus ? 2 : 1
        border.color: box.activeFocus ? Ov.bulb : Ov.line
        width: parent.width
        implicitHeight: content.implicitHeight + 40
        radius: 16
        color: Ov.surface

        Column {
            id: content
            x: 20
            y: 20
            width: box.width - 40
            spacing: 16

            Text {
                objectName: "serverUpdateHeading"
                text: L.serverUpdate.toUpperCase()
                font: ThemeText.titleMedium
                color: Ov.text
                textFormat: Text.PlainText
            }
            // The last update's outcome, with its close button.
            Rectangle {
                id: outcome
                objectName: "updateOutcome"
                width: parent.width
                visible: update.outcome.succeeded !== undefined && !update.active
                readonly property var last: update.outcome
                readonly property color tint: last.succeeded ? Ov.ok : Ov.onAir
                implicitHeight: outcomeColumn.implicitHeight + 24
                radius: 16
                color: Qt.rgba(tint.r, tint.g, tint.b, 0.10)
                border.width: 1
                border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.40)
                Column {
                    id: outcomeColumn
                    x: 12
                    y: 12
                    width: outcome.width - 24
                    spacing: 10
                    Row {
                        width: parent.width
                        spacing: 12
                        Kit.Icon {
                            name: outcome.last.succeeded ? "celebration" : "error"
                            color: outcome.tint
                        }
                        Column {
                            width: parent.width - 24 - 12 - close.width - 12
                            spacing: 4
                            Text {
                                objectName: "outcomeTitle"
                                width: parent.width
                                text: outcome.last.succeeded
                                      ? L.serverUpdateDone.replace(/%([12])/g, (m, n) => n === "1" ? outcome.last.fromVersion : outcome.last.toVersion)
                                      : L.serverUpdateNotFinished.arg(outcome.last.toVersion)
                                font.family: ThemeText.family
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: Ov.text
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                            }
                            Text {
                                visible: !!outcome.last.finished
                                text: outcome.last.finished ? (L.language, Kit.ShortDate.of(outcome.last.finished)) : ""
                                font: ThemeText.bodySmall
                                color: Ov.subtle
                                textFormat: Text.PlainText
                            }
                            Text {
                                width: parent.width
                                visible: !outcome.last.succeeded
                                text: L.serverUpdateStillOld
                                font: ThemeText.bodyMedium
                                color: Ov.muted
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                            }
                        }
                        Kit.IconButton {
                            id: close
                            objectName: "outcomeClose"
                            iconName: "close"
                            text: L.close
                            onClicked: update.dismiss()
                        }
                    }
                    Rectangle {
                        objectName: "outcomeLog"
                        width: parent.width
                        visible: outcome.last.hasLog === true
                        height: Math.min(logText.implicitHeight + 16, 180)
                        radius: 8
                        color: Ov.ink
                        Flickable {
                            anchors.fill: parent
                            anchors.margins: 8
                            contentHeight: logText.implicitHeight
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            Text {
                                id: logText
                                width: parent.width
                                text: outcome.last.log || ""
                                font.family: ThemeText.monoFamily
                                font.pixelSize: 12
                                color: Ov.muted
                                wrapMode: Text.WrapAnywhere
                                textFormat: Text.PlainText
                            }
                        }
                    }
                    Kit.TextButton {
                        objectName: "outcomeWhatsNew"
                        visible: outcome.last.succeeded === true
                        text: L.whatsNew
                        onClicked: Navigator.pushPage("whatsNew", {}, panel)
                    }
                }
            }
            // The steps of the update under way (or failed).
            Column {
                id: steps
                objectName: "updateSteps"
                width: parent.width
                visible: update.hasProgress && (update.active || update.phase === "Failed")
                readonly property var shown: update.steps
                spacing: 10
                Text {
                    objectName: "updateFromTo"
                    width: parent.width
                    // Both versions in one pass: a version holding "%2" stays as it is.
                    text: L.serverUpdateFromTo.replace(/%([12])/g, (m, n) => n === "1" ? (steps.shown.fromVersion || "")
                                                                                         : (steps.shown.toVersion || ""))
                    font.family: ThemeText.family
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Ov.text
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Repeater {
                    model: steps.shown.rows
                    Row {
                        id: row
                        required property var modelData
                        readonly property string state: modelData.state
                        objectName: "step_" + modelData.key
                        width: steps.width
                        spacing: 12
                        opacity: row.state === "later" ? 0.5 : 1
                        Item {
                            width: 24
                            height: 24
                            Kit.Icon {
                                objectName: "stepMark"
                                anchors.centerIn: parent
                                visible: row.state !== "current"
                                size: row.state === "later" ? 20 : 22
                                name: row.state === "failed" ? "cancel" : row.state === "past" ? "check_circle"
                                                                                                : "radio_button_unchecked"
                                color: row.state === "failed" ? Ov.onAir : row.state === "past" ? Ov.ok : Ov.subtle
                            }
                            Kit.Spinner {
                                anchors.centerIn: parent
                                visible: row.state === "current"
                                size: 18
                                stroke: 2
                                color: Ov.bulb
                            }
                        }
                        Column {
                            width: row.width - 36
                            spacing: 4
                            Text {
                                width: parent.width
                                text: (L.language, L.text(row.modelData.name))
                                font.family: ThemeText.family
                                font.pixelSize: 15
                                font.weight: row.state === "current" ? Font.DemiBold : Font.Normal
                                color: Ov.text
                                textFormat: Text.PlainText
                            }
                            Column {
                                objectName: "downloadProgress"
                                width: parent.width
                                spacing: 4
                                visible: row.modelData.key === "downloading" && steps.shown.showsDownload
                                Rectangle {
                                // Without a total a segment runs along the track.
                                id: track
                                objectName: "downloadBar"
                                width: Math.min(parent.width, 420)
                                height: 4
                                radius: 2
                                color: Ov.line
                                clip: true
                                Rectangle {
                                    height: parent.height
                                    radius: 2
                                    color: Ov.bulb
                                    width: steps.shown.indeterminate ? track.width / 3
                                                                     : track.width * (steps.shown.fraction || 0)
                                    NumberAnimation on x {
                                        running: steps.shown.indeterminate === true && track.visible
                                        from: -track.width / 3
                                        to: track.width
                                        duration: 1200
                                        loops: Animation.Infinite
                                    }
                                    Binding on x {
                                        when: steps.shown.indeterminate !== true
                                        value: 0
                                    }
                                }
                            }
                                Text {
                                    objectName: "downloadFigures"
                                    text: steps.shown.figures || ""
                                    font.family: ThemeText.monoFamily
                                    font.pixelSize: 12
                                    color: Ov.subtle
                                    textFormat: Text.PlainText
                                }
                            }
                            Text {
                                objectName: "stepHint"
                                width: parent.width
                                visible: row.state === "current" && row.modelData.hint !== ""
                                text: visible ? (L.language, L.text(row.modelData.hint)) : ""
                                font: ThemeText.bodySmall
                                color: Ov.subtle
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                            }
                            Text {
                                objectName: "stepError"
                                width: parent.width
                                visible: row.state === "failed"
                                text: steps.shown.error || ""
                                font: ThemeText.bodySmall
                                color: Ov.onAir
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
                Text {
                    objectName: "updateSlow"
                    width: parent.width
                    visible: update.slow
                    text: L.serverUpdateSlow
                    font: ThemeText.bodySmall
                    color: Ov.bulb
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
            Text {
                objectName: "checkLine"
                width: parent.width
                visible: !update.active && update.checkState !== ""
                text: update.checkState === "available" ? L.updateVersionAvailable.arg(update.latestVersion)
                    : update.checkState === "current" ? L.updateVersionCurrent.arg(update.latestVersion)
                    : update.checkState === "error" ? update.checkError
                    : L.serverUpdateLatest
                font: ThemeText.bodyMedium
                color: Ov.text
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                objectName: "updateError"
                width: parent.width
                visible: !update.active && update.error !== ""
                text: L.updateFailed + update.error
                font: ThemeText.bodyMedium
                color: Ov.onAir
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            // Its own group: Right from its last button goes to nothing
            // above it (the outcome's close button).
            Kit.FocusGroup {
                visible: !update.active
                Row {
                    spacing: 12
                    Kit.OutlinedButton {
                        id: checkButton
                        objectName: "updateCheck"
                        text: update.phase === "Failed" ? L.tryAgain : L.serverUpdateCheck
                        iconName: "refresh"
                        busy: update.busy
                        enabled: !update.busy
                        onClicked: {
                            if (checkButton.activeFocus) {
                                panel.focusAfterCheck = true
                                box.forceActiveFocus()
                            }
                            update.checkForUpdates()
                            panel.afterCheck()
                        }
                    }
                    Kit.FilledButton {
                        id: installButton
                        objectName: "updateInstall"
                        visible: update.canInstall
                        text: L.serverUpdateInstall.arg(update.latestVersion)
                        onClicked: {
                            panel.focusToBox = installButton.activeFocus
                            update.install()
                        }
                    }
                }
            }
        }
    }
}
