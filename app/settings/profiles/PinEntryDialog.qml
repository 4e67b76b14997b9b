import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// A new PIN, entered twice ("PIN"): two fields that take four digits at
// most, shown as bullets and kept from prediction, the error line, Cancel
// and Save. The dialog host shows it for a "pinEntry" request with its
// PinEntryDialogState as `model`, which checks and answers the request;
// the fields are emptied when it closes.
Kit.DialogFrame {
    id: dialog
    required property PinEntryDialogState model

    onClosed: {
        first.text = ""
        second.text = ""
    }

    Text {
        width: parent.width
        text: L.profBadPin
        font: ThemeText.bodyMedium
        color: Ov.muted
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Kit.Field {
        id: first
        objectName: "pinFirst"
        width: parent.width
        label: L.profNewPin
        password: true
        focus: true
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                          | Qt.ImhNoAutoUppercase
        input.maximumLength: 4
        input.validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}/ }
    }
    Kit.Field {
        id: second
        objectName: "pinSecond"
        width: parent.width
        label: L.profRepeatPin
        password: true
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                          | Qt.ImhNoAutoUppercase
        input.maximumLength: 4
        input.validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}/ }
    }
    Text {
        objectName: "pinError"
        width: parent.width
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
            objectName: "pinCancel"
            text: L.cancel
            onClicked: dialog.close()
        }
        Kit.FilledButton {
            objectName: "pinSave"
            text: L.save
            onClicked: dialog.model.save(first.text, second.text)
        }
    }
}
