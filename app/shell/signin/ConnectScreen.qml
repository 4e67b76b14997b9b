import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The root screen of the connect stage: asks for the server's address.
FocusScope {
    id: screen

    ConnectScreenState { id: connectState }

    AuthFrame {
        anchors.fill: parent
        focus: true

        Text {
            text: L.connectTitle.toUpperCase()
            font: ThemeText.displayMedium
            lineHeight: ThemeText.displayLineHeight
            color: Ov.text
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Item { width: 1; height: 12 }
        Text {
            text: L.connectIntro
            font: ThemeText.bodyMedium
            color: Ov.text
            opacity: 0.75
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Item { width: 1; height: 28 }
        Kit.Field {
            id: address
            objectName: "addressField"
            focus: true
            label: L.serverAddress
            hint: L.serverAddressHint
            icon: "dns"
            text: connectState.address
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            onTextChanged: connectState.address = text
            onAccepted: connectState.connect()
            Component.onCompleted: forceActiveFocus()
        }
        ErrorLine {
            objectName: "errorLine"
            visible: connectState.error !== ""
            height: visible ? implicitHeight : 0
            message: (L.language, Kit.ErrorText.errorText(connectState.error))
        }
        Item { width: 1; height: 20 }
        Kit.FilledButton {
            objectName: "connectButton"
            text: L.connectButton
            busy: connectState.busy
            onClicked: connectState.connect()
        }
    }
}
