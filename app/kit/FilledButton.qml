import QtQuick
import QtQuick.Controls
import Orvelo.Core

// The primary action: a stadium in the accent colour, with a border in the
// text colour while focused. While `busy` it shows a small spinner instead
// of its text and takes no presses; while `iconBusy` a small spinner stands
// in place of its icon and it still takes presses (a player's Pause while
// the stream waits for data).
Button {
    id: control
    property bool busy: false
    property bool iconBusy: false
    property string iconName: ""

    enabled: !busy
    implicitHeight: 52
    implicitWidth: Math.max(64, contentItem.implicitWidth + 48)
    leftPadding: 24
    rightPadding: 24
    topPadding: 0
    bottomPadding: 0
    font: ThemeText.filledButton
    focusPolicy: Qt.StrongFocus

    background: Rectangle {
        radius: height / 2
        color: Ov.bulb
        opacity: control.enabled || control.busy ? 1 : 0.45
        border.width: control.activeFocus ? 3 : 0
        border.color: Ov.text
    }
    contentItem: Item {
        implicitWidth: control.busy ? 22 : row.implicitWidth
        implicitHeight: 22
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            visible: !control.busy
            Icon {
                name: control.iconName
                visible: control.iconName !== "" && !control.iconBusy
                size: 20
                color: Ov.onBulb
                anchors.verticalCenter: parent.verticalCenter
            }
            // Made only while needed: most buttons never wait.
            Loader {
                active: control.iconBusy
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Spinner {
                    objectName: "iconBusy"
                    size: 20
                    stroke: 2.5
                    color: Ov.onBulb
                }
            }
            Text {
                text: control.text
                font: control.font
                color: Ov.onBulb
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Spinner {
            anchors.centerIn: parent
            visible: control.busy
            size: 22
            stroke: 2.5
            color: Ov.onBulb
        }
    }
}
