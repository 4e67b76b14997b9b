import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// "Remove podcast": the podcast's title (`args.text`) and three actions:
// Cancel (no answer), remove and keep the files (false), remove with the
// downloaded files (true).
Kit.DialogFrame {
    id: dialog

    Text {
        width: parent.width
        visible: text !== ""
        text: dialog.args.text || ""
        textFormat: Text.PlainText
        font: ThemeText.bodyMedium
        color: Ov.muted
        wrapMode: Text.Wrap
    }
    Flow {
        width: parent.width
        spacing: 12
        layoutDirection: Qt.RightToLeft
        Kit.FilledButton {
            objectName: "removeWithFiles"
            text: L.podcastRemoveFiles
            onClicked: dialog.answer(true)
        }
        Kit.OutlinedButton {
            objectName: "removeKeepFiles"
            text: L.podcastRemoveKeep
            onClicked: dialog.answer(false)
        }
        Kit.OutlinedButton {
            objectName: "removeCancel"
            text: L.cancel
            focus: true
            onClicked: dialog.close()
        }
    }
}
