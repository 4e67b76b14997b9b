import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// "Join a watch party": the code field (at most six characters, shown
// large and spaced; Enter joins), the error line while the last look-up
// found nothing, "Cancel" and "Join". Its model (JoinDialogState) looks
// the code up and answers the dialog when the party is there.
Kit.DialogFrame {
    id: dialog
    property JoinDialogState model

    width: Math.min(420, parent ? parent.width - 32 : 420)

    Kit.Label {
        text: L.partyCode
    }
    Rectangle {
        id: box
        width: Math.min(360, parent ? parent.width : 360)
        height: 64
        radius: 14
        color: Ov.raised
        border.width: code.activeFocus ? 2 : 1
        border.color: code.activeFocus ? Ov.bulb : Ov.lineStrong

        TextInput {
            id: code
            objectName: "joinCode"
            focus: true
            // An element of the dialog like its buttons: the arrows reach
            // it and the focus on it counts.
            activeFocusOnTab: true
            x: 16
            width: parent.width - 32
            anchors.verticalCenter: parent.verticalCenter
            maximumLength: dialog.model ? dialog.model.maxLength : 6
            inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
            font.family: ThemeText.headlineMedium.family
            font.pixelSize: ThemeText.headlineMedium.pixelSize
            font.weight: ThemeText.headlineMedium.weight
            font.letterSpacing: 6
            color: Ov.text
            selectionColor: Ov.bulb
            selectedTextColor: Ov.onBulb
            selectByMouse: true
            clip: true
            EnterKey.type: Qt.EnterKeyGo
            Accessible.name: L.partyCode
            onAccepted: dialog.model.join(code.text)
        }
    }
    Row {
        objectName: "joinError"
        visible: dialog.model ? dialog.model.notFound : false
        spacing: 8
        Kit.Icon {
            name: "error_outline"
            size: 18
            color: Ov.onAir
        }
        Text {
            text: L.partyNotFound
            color: Ov.onAir
            font: ThemeText.bodyMedium
            textFormat: Text.PlainText
        }
    }
    Row {
        anchors.right: parent ? parent.right : undefined
        spacing: 12
        Kit.TextButton {
            objectName: "joinCancel"
            text: L.cancel
            onClicked: dialog.model.cancel()
        }
        Kit.FilledButton {
            objectName: "joinButton"
            text: L.partyJoin
            busy: dialog.model ? dialog.model.busy : false
            enabled: !busy
            onClicked: dialog.model.join(code.text)
        }
    }
}
