import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The root screen of the sign-in stage: a quick-connect code approved on
// another device, or a user name and password.
FocusScope {
    id: screen

    LoginScreenState { id: loginState }

    AuthFrame {
        anchors.fill: parent
        focus: true

        Text {
            text: L.signInTitle.arg(loginState.serverName).toUpperCase()
            font: ThemeText.displayMedium
            lineHeight: ThemeText.displayLineHeight
            color: Ov.text
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Item { width: 1; height: 24 }
        Kit.Segmented {
            id: choice
            objectName: "panelChoice"
            current: loginState.codePanel ? 0 : 1
            model: [{ icon: "qr_code_2", text: L.withCode }, { icon: "password", text: L.withPassword }]
            onChosen: (index) => loginState.codePanel = (index === 0)
        }
        Item { width: 1; height: 24 }
        Item {
            id: panelArea
            height: panel.item ? panel.item.implicitHeight : 0
            Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.Linear } }
            clip: true
            Loader {
                id: panel
                width: parent.width
                focus: true
                sourceComponent: loginState.codePanel ? quickConnect : passwordForm
            }
        }
        ErrorLine {
            visible: loginState.error !== ""
            height: visible ? implicitHeight : 0
            message: (L.language, Kit.ErrorText.errorText(loginState.error))
        }
        Item { width: 1; height: 16 }
        Item {
            height: otherServer.implicitHeight
            Kit.TextButton {
                id: otherServer
                objectName: "otherServer"
                iconName: "swap_horiz"
                text: L.otherServer
                onClicked: loginState.otherServer()
            }
        }
    }

    Component {
        id: passwordForm
        FocusScope {
            implicitHeight: formColumn.implicitHeight
            PasswordFormState { id: form }
            Column {
                id: formColumn
                width: parent.width
                Kit.Field {
                    id: username
                    objectName: "usernameField"
                    width: parent.width
                    focus: true
                    label: L.username
                    icon: "person"
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    onAccepted: password.forceActiveFocus()
                    Component.onCompleted: forceActiveFocus()
                }
                Item { width: 1; height: 14 }
                Kit.Field {
                    id: password
                    objectName: "passwordField"
                    width: parent.width
                    label: L.password
                    icon: "lock"
                    password: true
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    onAccepted: form.submit(username.text, password.text)
                }
                ErrorLine {
                    width: parent.width
                    visible: form.error !== ""
                    height: visible ? implicitHeight : 0
                    message: (L.language, Kit.ErrorText.errorText(form.error))
                }
                Item { width: 1; height: 20 }
                Kit.FilledButton {
                    objectName: "signInButton"
                    width: parent.width
                    text: L.signInButton
                    enabled: !form.busy
                    onClicked: form.submit(username.text, password.text)
                }
            }
        }
    }

    Component {
        id: quickConnect
        FocusScope {
            implicitHeight: codeColumn.implicitHeight
            QuickConnectState {
                id: code
                Component.onCompleted: start()
                Component.onDestruction: end()
            }
            Column {
                id: codeColumn
                width: parent.width

                // A failed start.
                Column {
                    width: parent.width
                    visible: code.error !== ""
                    ErrorLine {
                        width: parent.width
                        message: (L.language, Kit.ErrorText.errorText(code.error))
                    }
                    Item { width: 1; height: 16 }
                    Kit.OutlinedButton {
                        text: L.tryAgain
                        focus: code.error !== ""
                        onClicked: code.start()
                    }
                }

                // Waiting for a code.
                Item {
                    width: parent.width
                    height: visible ? 96 : 0
                    visible: code.error === "" && !code.hasCode
                    Kit.Spinner { anchors.centerIn: parent; size: 32 }
                }

                // The code.
                Column {
                    width: parent.width
                    visible: code.hasCode
                    Text {
                        width: parent.width
                        text: L.quickConnectIntro.arg(code.linkText)
                        font: ThemeText.bodyMedium
                        color: Ov.text
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                    Item { width: 1; height: 18 }
                    Row {
                        width: parent.width
                        spacing: 16
                        Rectangle {
                            width: parent.width - qrBox.width - 16
                            height: Math.max(codeText.implicitHeight + 36, qrBox.height)
                            radius: 18
                            color: Ov.raised
                            border.width: 2
                            border.color: code.expired ? Ov.line : Ov.bulb
                            Text {
                                id: codeText
                                objectName: "codeText"
                                anchors.centerIn: parent
                                width: parent.width - 24
                                horizontalAlignment: Text.AlignHCenter
                                text: code.codeText
                                color: code.expired ? Ov.subtle : Ov.text
                                font.family: "JetBrainsMono"
                                font.pixelSize: 44
                                font.weight: 600
                                font.letterSpacing: 6
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 16
                                textFormat: Text.PlainText
                            }
                        }
                        Rectangle {
                            id: qrBox
                            width: 104 + 16
                            height: 104 + 16
                            radius: 14
                            color: "white"
                            Kit.QrCode {
                                objectName: "qrCode"
                                anchors.centerIn: parent
                                width: 104
                                height: 104
                                text: code.qrText
                                color: "black"
                            }
                        }
                    }
                    Item { width: 1; height: 10 }
                    Text {
                        width: parent.width
                        text: L.quickConnectScan
                        font: ThemeText.bodySmall
                        color: Ov.subtle
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                    Item { width: 1; height: 18 }
                    Column {
                        width: parent.width
                        visible: code.expired
                        Text {
                            text: L.codeExpired
                            font: ThemeText.bodyMedium
                            color: Ov.text
                            textFormat: Text.PlainText
                        }
                        Item { width: 1; height: 12 }
                        Kit.FilledButton {
                            objectName: "newCode"
                            text: L.newCode
                            focus: code.expired
                            onClicked: code.start()
                            onVisibleChanged: if (visible) forceActiveFocus()
                        }
                    }
                    Row {
                        visible: !code.expired
                        spacing: 12
                        Kit.Spinner { size: 18; stroke: 2; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: L.waitingForApproval
                            color: Ov.muted
                            font: ThemeText.bodyMedium
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }
}
