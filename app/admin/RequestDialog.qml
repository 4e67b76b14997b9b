import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// The request dialog of one candidate (`args.candidate`, titled with it).
// Requesting is not in this build yet: it closes without an answer.
Kit.DialogFrame {
    id: dialog

    Text {
        width: parent.width
        text: L.pageNotInBuild
        font: ThemeText.bodyMedium
        color: Ov.muted
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Kit.OutlinedButton {
        objectName: "requestClose"
        anchors.right: parent.right
        text: L.close
        focus: true
        onClicked: dialog.close()
    }
}
