import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// One discover category (DiscoverRowState) as a row of request tiles that
// pages in as it scrolls towards its end, or by its "More" tile. A row with
// no titles and no further page takes no room; a row whose first page
// failed shows the error and keeps "More".
Column {
    id: row

    // A DiscoverRowState.
    property var rowState: null
    property real tileWidth: 124
    // The page shows its discover rows: the row loads its first page when
    // it first shows.
    property bool active: true
    readonly property alias list: list
    readonly property bool loading: !!rowState && rowState.busy

    visible: active && !!rowState && rowState.shown
    height: visible ? implicitHeight : 0
    spacing: 4

    function showRow() {
        if (row.active && row.rowState)
            row.rowState.show()
    }
    onActiveChanged: Qt.callLater(row.showRow)
    Component.onCompleted: Qt.callLater(row.showRow)

    Row {
        x: 4
        spacing: 10
        height: 36
        Text {
            objectName: "discoverTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: row.rowState ? row.rowState.label.toUpperCase() : ""
            textFormat: Text.PlainText
            font: ThemeText.titleLarge
            color: Ov.text
        }
        Kit.Spinner {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.loading
            size: 18
        }
    }
    Text {
        objectName: "discoverError"
        x: 4
        width: row.width - 8
        visible: !!row.rowState && row.rowState.error !== "" && row.rowState.itemRows.count === 0
        text: row.rowState ? (L.language, Kit.ErrorText.errorText(row.rowState.error || null)) : ""
        textFormat: Text.PlainText
        font: ThemeText.bodyMedium
        color: Ov.onAir
        wrapMode: Text.Wrap
    }
    Kit.RowArrows {
        width: row.width
        height: list.height

        ListView {
            id: list
            objectName: "discoverList"
            width: row.width
            height: row.tileWidth * 1.5 + 92
            orientation: ListView.Horizontal
            spacing: 10
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            currentIndex: -1
            displayMarginBeginning: Math.ceil(list.width / 2)
            displayMarginEnd: Math.ceil(list.width / 2)
            // Changed in place: a requested title keeps its tile and the focus.
            model: row.rowState ? row.rowState.itemRows : null

            onContentXChanged: {
                if (row.rowState && list.contentWidth > 0)
                    row.rowState.scrolled(list.contentWidth - list.width - (list.contentX - list.originX),
                                          row.tileWidth)
            }

            delegate: CandidateTile {
                required property var model
                required property int index
                objectName: "candidate" + index
                y: 6
                candidate: model.row
                tileWidth: row.tileWidth
                onPicked: row.rowState.pick(index)
            }

            footer: Item {
                width: more.visible ? more.width + 10 : 0
                height: list.height
                Kit.Pickable {
                    id: more
                    objectName: "discoverMore"
                    x: 10
                    y: 6
                    visible: !!row.rowState && row.rowState.hasMore
                    radius: 16
                    focusScale: 1.04
                    onTap: row.rowState.more()
                    Accessible.role: Accessible.Button
                    Accessible.name: L.requestsMore

                    Rectangle {
                        width: row.tileWidth
                        height: row.tileWidth * 1.5
                        radius: 12
                        color: Ov.raised
                        Column {
                            anchors.centerIn: parent
                            spacing: 6
                            visible: !row.loading
                            Kit.Icon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: "arrow_forward"
                                size: 30
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: L.requestsMore
                                textFormat: Text.PlainText
                                font: ThemeText.titleSmall
                                color: Ov.text
                            }
                        }
                        Kit.Spinner {
                            anchors.centerIn: parent
                            visible: row.loading
                            size: 26
                        }
                    }
                }
            }
        }
    }
}
