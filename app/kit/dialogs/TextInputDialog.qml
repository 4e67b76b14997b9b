import QtQuick
import Orvelo.Core

// One line of text: a field (`args.label`, prefilled with `args.text`,
// hidden while typed when `args.secret`, with `args.hint` as the line
// under it when given) with a cancelling and a
// confirming button (`args.cancel`, `args.accept`). Enter in the field
// confirms; the answer is the text.
DialogFrame {
    id: input

    Field {
        id: field
        objectName: "textInputField"
        width: parent.width
        label: input.args.label || ""
        hint: input.args.hint || ""
        text: input.args.text || ""
        password: input.args.secret === true
        focus: true
        onAccepted: input.answer(field.text)
    }
    Row {
        anchors.right: parent.right
        spacing: 12
        TextButton {
            objectName: "textInputCancel"
            text: input.args.cancel || ""
            onClicked: input.close()
        }
        FilledButton {
            objectName: "textInputAccept"
            text: input.args.accept || ""
            onClicked: input.answer(field.text)
        }
    }
}
