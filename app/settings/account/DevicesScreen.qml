import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The devices signed in to the account, each with Rename and, but for the
// device in use, Remove; the header's action approves another device's
// quick-connect code.
AccountPage {
    id: page
    objectName: "devicesScreen"
    title: L.setDevices

    readonly property alias pageState: devices
    // The first line's Rename takes the focus once, when it first comes
    // (not again when the list scrolls its line back into being).
    property bool focusPlaced: false

    DevicesScreenState {
        id: devices
    }

    Component.onCompleted: Qt.callLater(devices.load)

    actions: [
        Kit.TextButton {
            objectName: "devicesApprove"
            iconName: "qr_code"
            text: L.approveCodeTitle
            onClicked: devices.approve()
        }
    ]

    ListView {
        id: list
        objectName: "devicesList"
        anchors.fill: parent
        clip: true
        bottomMargin: 24
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 600
        model: devices.devices

        header: ErrorLine {
            objectName: "devicesError"
            width: list.width
            visible: devices.error !== ""
            height: visible ? implicitHeight : 0
            message: L.language, Kit.ErrorText.errorText(devices.error)
        }

        delegate: Item {
            id: line
            required property int index
            required property var row
            readonly property var device: row
            objectName: "deviceLine-" + index
            // As wide as the other account pages' lists, no wider.
            width: Math.min(ListView.view.width, 820)
            implicitHeight: Math.max(64, texts.implicitHeight + 20)
            Kit.Icon {
                id: icon
                objectName: "deviceIcon"
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                name: line.device.icon || ""
            }
            Column {
                id: texts
                anchors.left: icon.right
                anchors.leftMargin: 16
                anchors.right: buttons.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Row {
                    width: parent.width
                    spacing: 8
                    Text {
                        width: Math.min(implicitWidth, parent.width - (current.visible ? current.width + 8 : 0))
                        text: line.device.name || ""
                        font: ThemeText.listTitle
                        color: Ov.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                    }
                    Kit.Label {
                        id: current
                        objectName: "deviceCurrent"
                        visible: line.device.current === true
                        anchors.verticalCenter: parent.verticalCenter
                        text: L.devicesThisDevice
                        color: Ov.bulb
                    }
                }
                Text {
                    width: parent.width
                    visible: text !== ""
                    text: line.device.subtitle || ""
                    font: ThemeText.listSubtitle
                    color: Ov.muted
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Kit.IconButton {
                    objectName: "deviceRename-" + line.index
                    iconName: "edit"
                    text: L.devicesRename
                    Component.onCompleted: {
                        if (line.index === 0 && !page.focusPlaced && Kit.FocusNavigator.mayPlaceFocus(page)) {
                            page.focusPlaced = true
                            forceActiveFocus()
                        }
                    }
                    onClicked: devices.rename(line.index)
                }
                Kit.IconButton {
                    objectName: "deviceRemove-" + line.index
                    // Its place stays, so the pencils line up.
                    enabled: line.device.removable === true
                    opacity: enabled ? 1 : 0
                    iconName: "delete"
                    text: L.devicesRemove
                    onClicked: devices.remove(line.index)
                }
            }
        }
    }
}
