import QtQuick
import Orvelo.Core

// A question (`args.text`) with a declining and an accepting button
// (`args.decline`, `args.accept`): the answer is true or false. The
// declining button has the focus first, so a stray OK press changes
// nothing; with `args.acceptFirst` the accepting one has it.
DialogFrame {
    id: question

    Text {
        objectName: "questionText"
        width: parent.width
        visible: text !== ""
        text: question.args.text || ""
        font: ThemeText.bodyMedium
        color: Ov.muted
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Row {
        anchors.right: parent.right
        spacing: 12
        OutlinedButton {
            objectName: "questionDecline"
            text: question.args.decline || ""
            focus: question.args.acceptFirst !== true
            onClicked: question.answer(false)
        }
        FilledButton {
            objectName: "questionAccept"
            text: question.args.accept || ""
            focus: question.args.acceptFirst === true
            onClicked: question.answer(true)
        }
    }
}
