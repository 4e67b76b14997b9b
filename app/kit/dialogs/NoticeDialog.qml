import QtQuick
import Orvelo.Core

// A notice (`args.text`) under the icon and the title, with one filled
// button (`args.button`) that has the focus and closes it.
DialogFrame {
    id: notice
    iconSize: 40

    Text {
        objectName: "noticeText"
        width: 520
        text: notice.args.text || ""
        font.family: ThemeText.bodyLarge.family
        font.pixelSize: 16
        lineHeight: 1.45
        color: Ov.text
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    FilledButton {
        objectName: "noticeButton"
        anchors.right: parent.right
        text: notice.args.button || ""
        focus: true
        onClicked: notice.answer(true)
    }
}
