import QtQuick
import Orvelo.Core

// One line of text: a field (`args.label`, prefilled with `args.text`,
// hidden while typed when `args.secret`, with `args.hint` as the line
// under it when given) with a cancelling and a
// confirming button (`args.cancel`, `args.accept`). Enter in the field
// confirms; the answer is the text. `args.input` names the kind of text
// the field takes ("email": an e-mail address), for the input method.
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
        inputMethodHints: input.args.input === "email" ? Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                                       : Qt.ImhNone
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
