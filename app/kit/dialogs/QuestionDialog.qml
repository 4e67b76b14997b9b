import QtQuick
import Orvelo.Core

// A question (`args.text`) with a declining and an accepting button
// (`args.decline`, `args.accept`): the answer is true or false. The
// declining button has the focus first, so a stray OK press changes
// nothing; with `args.acceptFirst` the accepting one has it. A view at
// `args.content` (made with `args.contentProperties`) stands under the
// text, scrolling when it is taller than the window allows.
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
    Flickable {
        objectName: "questionContent"
        width: parent.width
        // A view that needs more room than the text says so (`preferredWidth`).
        implicitWidth: content.item ? Math.max(content.item.implicitWidth, content.item.preferredWidth || 0) : 0
        visible: !!question.args.content
        height: visible ? Math.min(contentHeight, question.parent ? question.parent.height * 0.5 : 400) : 0
        contentHeight: content.item ? content.item.implicitHeight : 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Loader {
            id: content
            width: parent.width
            Component.onCompleted: {
                if (question.args.content)
                    content.setSource(question.args.content, question.args.contentProperties || {})
            }
        }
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
