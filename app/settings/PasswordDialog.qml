import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The password change ("Change password"): the current password (focused
// first) and the new one, both hidden as bullets and kept from prediction
// and the clipboard, the error line of a refused save, Cancel and Save.
// Neither field submits on Enter. The dialog host shows it for a
// "password" request with its PasswordDialogState as `model`, which saves
// and answers the request; the fields are emptied when it closes.
Kit.DialogFrame {
    id: dialog
    required property PasswordDialogState model

    onClosed: {
        current.text = ""
        next.text = ""
    }

    Kit.Field {
        id: current
        objectName: "passwordCurrent"
        width: 420
        label: L.passwordCurrent
        password: true
        inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        focus: true
    }
    Kit.Field {
        id: next
        objectName: "passwordNew"
        width: 420
        label: L.passwordNew
        hint: L.passwordNewHint
        password: true
        inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
    }
    Text {
        objectName: "passwordError"
        width: 420
        visible: text !== ""
        text: dialog.model.message
        font: ThemeText.bodyMedium
        color: Ov.onAir
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Row {
        anchors.right: parent.right
        spacing: 12
        Kit.TextButton {
            objectName: "passwordCancel"
            text: L.cancel
            onClicked: dialog.close()
        }
        Kit.FilledButton {
            objectName: "passwordSave"
            text: L.save
            busy: dialog.model.busy
            onClicked: dialog.model.save(current.text, next.text)
        }
    }
}
