import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// The home page's notice when its first load failed: a crossed-out cloud,
// the message and "Try again" (which has the focus).
FocusScope {
    id: problem

    property string message
    readonly property alias retryButton: retry

    signal retry()

    Column {
        anchors.centerIn: parent
        width: Math.max(0, parent.width - 64)
        spacing: 16

        Kit.Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "cloud_off"
            size: 48
            color: Ov.subtle
        }
        Text {
            objectName: "problemMessage"
            width: parent.width
            text: problem.message
            textFormat: Text.PlainText
            font: ThemeText.bodyLarge
            color: Ov.text
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Kit.OutlinedButton {
            id: retry
            objectName: "problemRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: L.tryAgain
            focus: true
            onClicked: problem.retry()
        }
    }
}
