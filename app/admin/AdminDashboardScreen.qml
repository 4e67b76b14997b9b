import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The administration dashboard (AdminDashboardState): tiles with the
// server's version, start, streams, users and last backup, the server's
// update panel, then who is watching now. The live figures refresh every
// 10 seconds while the page stands.
AccountPage {
    id: page
    objectName: "adminDashboard"
    title: L.dashboard
    readonly property alias dashboardState: dashboard

    actions: [
        Kit.TextButton {
            objectName: "openWebAdmin"
            iconName: "open_in_new"
            text: L.setOpenWebAdmin
            onClicked: dashboard.openWebAdmin()
        }
    ]

    AdminDashboardState {
        id: dashboard
    }
    Component.onCompleted: Qt.callLater(dashboard.load)

    Kit.Spinner {
        objectName: "dashboardBusy"
        anchors.centerIn: parent
        visible: !dashboard.loaded && dashboard.error === ""
    }
    Text {
        objectName: "dashboardError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        visible: !dashboard.loaded && dashboard.error !== ""
        text: (L.language, Kit.ErrorText.errorText(dashboard.error || null))
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        font: ThemeText.bodyLarge
        color: Ov.text
        wrapMode: Text.Wrap
    }

    Flickable {
        id: scroller
        objectName: "dashboardScroller"
        anchors.fill: parent
        visible: dashboard.loaded
        contentWidth: width
        contentHeight: content.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            width: Math.min(scroller.width, 980)
            spacing: 20

            Flow {
                objectName: "dashboardTiles"
                width: parent.width
                spacing: 12
                Repeater {
                    model: dashboard.tiles
                    Rectangle {
                        required property var modelData
                        objectName: "tile-" + modelData.id
                        width: 220
                        height: tileColumn.implicitHeight + 28
                        radius: 16
                        color: Ov.surface
                        border.width: 1
                        border.color: Ov.line
                        Column {
                            id: tileColumn
                            x: 14
                            y: 14
                            width: parent.width - 28
                            spacing: 6
                            Kit.Label {
                                text: modelData.name
                                color: Ov.muted
                            }
                            Text {
                                objectName: "tileValue"
                                width: parent.width
                                text: modelData.value
                                font: ThemeText.titleLarge
                                color: Ov.text
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                            Text {
                                objectName: "tileSub"
                                width: parent.width
                                visible: text !== ""
                                text: modelData.sub
                                font: ThemeText.bodySmall
                                color: Ov.subtle
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
            }

            ServerUpdatePanel {
                id: updatePanel
                objectName: "serverUpdatePanel"
                width: Math.min(parent.width, 820)
            }

            Text {
                objectName: "nowWatching"
                text: L.adminNowWatching.toUpperCase()
                font: ThemeText.titleLarge
                color: Ov.text
                textFormat: Text.PlainText
            }
            Text {
                objectName: "nobodyWatching"
                visible: dashboard.viewers.length === 0
                text: L.adminNobodyWatching
                font: ThemeText.bodyMedium
                color: Ov.muted
                textFormat: Text.PlainText
            }
            Repeater {
                model: dashboard.viewers
                Item {
                    required property var modelData
                    required property int index
                    objectName: "viewer-" + index
                    width: content.width
                    height: 56
                    Kit.Icon {
                        x: 4
                        anchors.verticalCenter: parent.verticalCenter
                        name: modelData.paused ? "pause" : "play_arrow"
                        color: Ov.bulb
                    }
                    Column {
                        x: 44
                        width: parent.width - x - (bar.visible ? bar.width + 16 : 0)
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            width: parent.width
                            text: modelData.title
                            font: ThemeText.bodyLarge
                            color: Ov.text
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                        Text {
                            objectName: "viewerLine"
                            width: parent.width
                            visible: text !== ""
                            text: modelData.line
                            font: ThemeText.bodySmall
                            color: Ov.muted
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                    }
                    Rectangle {
                        id: bar
                        objectName: "viewerBar"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        visible: modelData.fraction >= 0
                        width: 90
                        height: 4
                        radius: 2
                        color: Ov.line
                        Rectangle {
                            width: parent.width * Math.max(0, modelData.fraction)
                            height: parent.height
                            radius: 2
                            color: Ov.bulb
                        }
                    }
                }
            }

            Text {
                objectName: "everythingElse"
                width: parent.width
                text: L.adminEverythingElse
                font: ThemeText.bodySmall
                color: Ov.subtle
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }
}
