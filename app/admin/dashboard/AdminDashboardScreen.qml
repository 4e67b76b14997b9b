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
            id: webAdmin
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

    // The page's main action takes the initial focus once the content
    // shows: the update panel's first button, else "Open web admin".
    property bool focusPlaced: false
    function placeFocus() {
        if (page.focusPlaced || !dashboard.loaded || !list.headerItem || !Kit.FocusNavigator.mayPlaceFocus(page))
            return
        page.focusPlaced = true
        if (!list.headerItem.panel.focusMain())
            webAdmin.forceActiveFocus()
    }
    Connections {
        target: dashboard
        function onChanged() { Qt.callLater(page.placeFocus) }
    }

    // One list: the tiles, the update panel and the heading above the
    // viewers, whose rows are built only near the view and change in place
    // with each live answer; each row takes the focus, so the arrows reach
    // every viewer and the list scrolls to it.
    ListView {
        id: list
        objectName: "dashboardScroller"
        anchors.fill: parent
        visible: dashboard.loaded
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 600
        bottomMargin: 24
        ScrollBar.vertical: ScrollBar {}
        model: dashboard.loaded ? dashboard.viewerRows : null

        header: Column {
            readonly property alias panel: updatePanel
            width: list.width
            spacing: 20
            bottomPadding: 8

            Flow {
                id: tiles
                objectName: "dashboardTiles"
                width: parent.width
                spacing: 12
                // Every tile is as tall as the tallest.
                property real tallest: 0
                function measure() {
                    let most = 0
                    for (let i = 0; i < tileRepeater.count; ++i) {
                        const tile = tileRepeater.itemAt(i)
                        if (tile)
                            most = Math.max(most, tile.contentHeight)
                    }
                    tiles.tallest = most
                }
                Repeater {
                    id: tileRepeater
                    model: dashboard.tiles
                    onItemAdded: Qt.callLater(tiles.measure)
                    onItemRemoved: Qt.callLater(tiles.measure)
                    Rectangle {
                        required property var modelData
                        readonly property real contentHeight: tileColumn.implicitHeight + 28
                        objectName: "tile-" + modelData.id
                        width: 220
                        height: Math.max(contentHeight, tiles.tallest)
                        onContentHeightChanged: Qt.callLater(tiles.measure)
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
                // Its progress is asked once the dashboard's information is in.
                ready: dashboard.loaded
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
                visible: dashboard.viewerRows.count === 0
                text: L.adminNobodyWatching
                font: ThemeText.bodyMedium
                color: Ov.muted
                textFormat: Text.PlainText
            }
        }

        delegate: Kit.Pickable {
            id: viewer
            required property var row
            required property int index
            objectName: "viewer-" + index
            width: Math.min(ListView.view.width, 980)
            radius: 12

            Item {
                width: viewer.width - 6
                height: 50
                Kit.Icon {
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    name: viewer.row.paused ? "pause" : "play_arrow"
                    color: Ov.bulb
                }
                Column {
                    x: 44
                    width: parent.width - x - (bar.visible ? bar.width + 16 : 0)
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: parent.width
                        text: viewer.row.title
                        font: ThemeText.bodyLarge
                        color: Ov.text
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Text {
                        objectName: "viewerLine"
                        width: parent.width
                        visible: text !== ""
                        text: viewer.row.line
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
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    visible: viewer.row.fraction >= 0
                    width: 90
                    height: 4
                    radius: 2
                    color: Ov.line
                    Rectangle {
                        width: parent.width * Math.max(0, viewer.row.fraction)
                        height: parent.height
                        radius: 2
                        color: Ov.bulb
                    }
                }
            }
        }

        footer: Text {
            objectName: "everythingElse"
            width: Math.min(list.width, 980)
            topPadding: 20
            text: L.adminEverythingElse
            font: ThemeText.bodySmall
            color: Ov.subtle
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
