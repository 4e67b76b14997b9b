import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// How this device reaches the server: the route with its line and
// latency, the facts behind it, the connection preference and "Check
// again", which asks the connection manager to choose now.
Column {
    id: page
    objectName: "connectionBody"
    width: parent ? parent.width : 480

    ConnectionState { id: connection }

    Kit.Section {
        width: page.width
        // The status row.
        Item {
            objectName: "routeRow"
            readonly property color tint: Ov[connection.routeColor]
            width: parent ? parent.width : 0
            implicitHeight: Math.max(64, status.implicitHeight + 24)
            Rectangle {
                id: badge
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                radius: 20
                color: Qt.rgba(parent.tint.r, parent.tint.g, parent.tint.b, 0.16)
                Kit.Icon {
                    anchors.centerIn: parent
                    name: connection.routeIcon
                    color: badge.parent.tint
                }
            }
            Column {
                id: status
                anchors.left: badge.right
                anchors.leftMargin: 14
                anchors.right: latency.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    width: parent.width
                    text: connection.routeLabel
                    font.family: ThemeText.listTitle.family
                    font.pixelSize: ThemeText.listTitle.pixelSize
                    font.weight: Font.Bold
                    color: Ov.text
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "routeLine"
                    width: parent.width
                    text: connection.routeLine
                    font: ThemeText.listSubtitle
                    color: Ov.muted
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
            Kit.Label {
                id: latency
                objectName: "latency"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                visible: connection.latency !== ""
                width: visible ? implicitWidth : 0
                text: connection.latency
                color: parent.tint
            }
        }
        // The facts.
        Column {
            width: parent ? parent.width : 0
            topPadding: 4
            bottomPadding: 8
            Repeater {
                model: connection.facts
                FactRow {
                    required property var modelData
                    name: modelData.name
                    value: modelData.value
                    labelWidth: 200
                }
            }
        }
        Choice {
            objectName: "connectionMode"
            icon: "alt_route"
            label: L.devConnectionPreference
            value: connection.mode
            options: connection.modes
            onPicked: (value) => connection.setMode(value)
        }
        Kit.Pickable {
            id: checkAgain
            objectName: "checkAgain"
            width: parent ? parent.width : 0
            radius: 14
            enabled: !connection.busy
            onTap: connection.recheck()
            Item {
                width: checkAgain.width - 6
                implicitHeight: Math.max(56, checkTexts.implicitHeight + 20)
                Item {
                    id: checkIcon
                    x: 16
                    width: 24
                    height: 24
                    anchors.verticalCenter: parent.verticalCenter
                    Kit.Icon {
                        anchors.centerIn: parent
                        visible: !connection.busy
                        name: "refresh"
                        color: Ov.text
                    }
                    Kit.Spinner {
                        objectName: "checkAgainSpinner"
                        anchors.centerIn: parent
                        visible: connection.busy
                        size: 20
                        stroke: 2
                    }
                }
                Column {
                    id: checkTexts
                    anchors.left: checkIcon.right
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        width: parent.width
                        text: L.devCheckAgain
                        font: ThemeText.listTitle
                        color: Ov.text
                        textFormat: Text.PlainText
                    }
                    Text {
                        width: parent.width
                        text: L.devCheckAgainLine
                        font: ThemeText.listSubtitle
                        color: Ov.muted
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
