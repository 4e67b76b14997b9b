import QtQuick
import QtQuick.Controls
import Orvelo.Core

// A quiet action in the accent colour; a stadium fill shows the focus.
Button {
    id: control
    property string iconName: ""

    implicitHeight: 48
    implicitWidth: Math.max(48, contentItem.implicitWidth + 32)
    leftPadding: 16
    rightPadding: 16
    font: ThemeText.textButton
    focusPolicy: Qt.StrongFocus
    flat: true

    background: Rectangle {
        radius: height / 2
        color: control.activeFocus || control.hovered ? Ov.hover : "transparent"
        border.width: control.activeFocus ? 2 : 0
        border.color: Ov.bulb
    }
    contentItem: Row {
        spacing: 8
        opacity: control.enabled ? 1 : 0.38
        Icon {
            name: control.iconName
            visible: control.iconName !== ""
            size: 20
            color: Ov.bulb
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: control.text
            font: control.font
            color: Ov.bulb
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
