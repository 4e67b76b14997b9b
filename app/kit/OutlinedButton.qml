import QtQuick
import QtQuick.Controls
import Orvelo.Core

// A secondary action: a stadium outlined in the strong line colour, in the
// accent colour with the hover fill while focused. While `busy` a small
// spinner stands in place of its icon.
Button {
    id: control
    property string iconName: ""
    property color iconColor: Ov.text
    property bool busy: false

    implicitHeight: 52
    // From the label's natural width, not the row's: the label's own width
    // follows the button's and ends in an ellipsis when it is given less.
    readonly property real iconSpace: busy ? 16 + 8 : iconName !== "" ? 20 + 8 : 0
    implicitWidth: Math.max(64, iconSpace + label.implicitWidth + 48)
    leftPadding: 24
    rightPadding: 24
    topPadding: 0
    bottomPadding: 0
    font: ThemeText.outlinedButton
    focusPolicy: Qt.StrongFocus

    background: Rectangle {
        radius: height / 2
        color: control.activeFocus ? Ov.hover : Ov.surface
        border.width: control.activeFocus ? 2 : 1
        border.color: control.activeFocus ? Ov.bulb : Ov.lineStrong
        opacity: control.enabled ? 1 : 0.45
    }
    contentItem: Row {
        spacing: 8
        opacity: control.enabled ? 1 : 0.38
        Icon {
            name: control.iconName
            visible: control.iconName !== "" && !control.busy
            size: 20
            color: control.iconColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Spinner {
            visible: control.busy
            size: 16
            stroke: 2
            color: control.iconColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: label
            width: Math.min(implicitWidth, Math.max(0, control.availableWidth - control.iconSpace))
            elide: Text.ElideRight
            text: control.text
            font: control.font
            color: Ov.text
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
