import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// "Share list": the switch that shares the list by link and, while it is
// shared, the link's QR code on white, the link as selectable text and
// "Copy link". It shows the list as the page knows it after every change
// (WatchlistShareSheet).
Kit.DialogFrame {
    id: dialog
    property WatchlistShareSheet model
    readonly property bool shared: dialog.model ? dialog.model.shared : false

    width: Math.min(420, parent ? parent.width - 32 : 420)

    Kit.Pickable {
        id: switchRow
        objectName: "shareSwitch"
        width: parent ? parent.width : implicitWidth
        radius: 12
        autofocus: true
        onTap: dialog.model.setShared(!dialog.shared)
        Accessible.role: Accessible.CheckBox
        Accessible.name: L.watchlistShareSwitch
        Accessible.checked: dialog.shared

        Item {
            width: switchRow.width - 6
            height: texts.implicitHeight + 16

            Column {
                id: texts
                x: 8
                y: 8
                width: parent.width - 16 - track.width - 12
                spacing: 4
                Text {
                    width: parent.width
                    text: L.watchlistShareSwitch
                    font: ThemeText.bodyLarge
                    color: Ov.text
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: L.watchlistShareText
                    font: ThemeText.bodySmall
                    color: Ov.muted
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
            // The switch: a track with a knob at its right end while on.
            Rectangle {
                id: track
                objectName: "shareSwitchTrack"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 48
                height: 28
                radius: height / 2
                color: dialog.shared ? Ov.bulb : Ov.raised
                border.width: dialog.shared ? 0 : 2
                border.color: Ov.lineStrong
                opacity: dialog.model && dialog.model.busy ? 0.6 : 1
                Rectangle {
                    width: 20
                    height: 20
                    radius: 10
                    anchors.verticalCenter: parent.verticalCenter
                    x: dialog.shared ? parent.width - width - 4 : 4
                    color: dialog.shared ? Ov.onBulb : Ov.muted
                    Behavior on x { NumberAnimation { duration: 120 } }
                }
            }
        }
    }

    Item {
        visible: dialog.shared
        width: parent ? parent.width : 0
        height: visible ? 156 : 0
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 156
            height: 156
            color: "white"
            Kit.QrCode {
                objectName: "shareQr"
                x: 8
                y: 8
                width: 140
                height: 140
                color: "black"
                text: dialog.shared ? dialog.model.link : ""
            }
        }
    }

    TextEdit {
        objectName: "shareLink"
        visible: dialog.shared
        width: parent ? parent.width : 0
        text: dialog.shared ? dialog.model.link : ""
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.WrapAnywhere
        horizontalAlignment: TextEdit.AlignHCenter
        font.family: ThemeText.monoFamily
        font.pixelSize: 12
        color: Ov.text
        selectionColor: Ov.bulb
        selectedTextColor: Ov.onBulb
        activeFocusOnTab: false
    }

    Item {
        width: parent ? parent.width : 0
        height: buttons.height
        Row {
            id: buttons
            anchors.right: parent.right
            spacing: 12
            Kit.TextButton {
                objectName: "shareCopy"
                visible: dialog.shared
                text: L.watchlistCopyLink
                iconName: "link"
                onClicked: dialog.model.copyLink()
            }
            Kit.TextButton {
                objectName: "shareClose"
                text: L.watchlistClose
                onClicked: dialog.model.close()
            }
        }
    }
}
