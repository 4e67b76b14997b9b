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

    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentHeight: body.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            width: scroller.width

            ErrorLine {
                objectName: "devicesError"
                width: parent.width
                visible: devices.error !== ""
                message: L.language, Kit.ErrorText.errorText(devices.error)
            }
            Repeater {
                model: devices.devices.length
                Item {
                    id: line
                    required property int index
                    readonly property var device: devices.devices[index] || ({})
                    objectName: "deviceLine-" + index
                    width: body.width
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
                            focus: line.index === 0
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
    }
}
