import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The requests page (RequestsScreenState): the search field, the user's own
// requests, then either the discover rows (an empty field with categories)
// or the search's heading, error, nothing-found line and results grid.
FocusScope {
    id: page
    objectName: "requestsScreen"

    readonly property alias requestsState: requests
    // The search field (made with the grid's header).
    property Item field: null
    readonly property real tileWidth: 124
    // The own requests shown at once; more scroll within their list.
    readonly property int mineShown: 5

    RequestsScreenState {
        id: requests
    }

    // The field takes the initial focus as soon as it is made.
    onFieldChanged: {
        if (page.field)
            page.field.forceActiveFocus()
    }
    Component.onCompleted: {
        // The three loads after the first frame.
        Qt.callLater(requests.start)
    }

    // One grid: the results are its cells, built only near the view and
    // changed in place (a requested title keeps its tile and the focus);
    // the title, the field, the own requests, the discover rows and the
    // search's heading stand above them as its header.
    GridView {
        id: grid
        objectName: "requestsScroller"
        anchors.fill: parent
        leftMargin: 32
        rightMargin: 32
        topMargin: 28
        bottomMargin: 32
        cellWidth: page.tileWidth + 6 + 10
        cellHeight: page.tileWidth * 1.5 + 92 + 10
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        currentIndex: -1
        cacheBuffer: 400
        clip: true
        ScrollBar.vertical: ScrollBar {}
        model: requests.discoverMode ? null : requests.candidateRows

        header: Column {
            id: content
            width: grid.width - grid.leftMargin - grid.rightMargin
            spacing: 14
            bottomPadding: 14

            Text {
                objectName: "pageTitle"
                width: parent.width
                text: L.navRequests.toUpperCase()
                font: ThemeText.headlineMedium
                color: Ov.text
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }

            Kit.Field {
                id: field
                objectName: "requestsField"
                width: Math.min(720, content.width)
                icon: "search"
                label: L.requestsSearchHint
                enterKeyType: Qt.EnterKeySearch
                focus: true
                onTextChanged: requests.text = field.text
                onAccepted: requests.submit()
                Component.onCompleted: page.field = field
            }

            Text {
                objectName: "mineHeading"
                width: parent.width
                visible: requests.mineRows.count > 0
                topPadding: 8
                text: L.requestsMine.toUpperCase()
                font: ThemeText.titleLarge
                color: Ov.text
                textFormat: Text.PlainText
            }
            // Changed in place by request id: a withdrawn request's row goes
            // and the others keep theirs. However many there are, only the
            // rows near its view are built: a few show at once and the list
            // scrolls as the focus walks it.
            ListView {
                id: mineList
                objectName: "mine"
                readonly property real rowHeight: 78
                width: Math.min(720, content.width)
                height: Math.min(count, page.mineShown) * rowHeight
                visible: count > 0
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: false
                currentIndex: -1
                cacheBuffer: rowHeight * 2
                model: requests.mineRows
                delegate: MineTile {
                    required property var model
                    required property int index
                    objectName: "mine" + index
                    width: mineList.width
                    height: mineList.rowHeight
                    request: model.row
                    onWithdraw: requests.withdraw(index)
                    onOpen: requests.openMine(index)
                }
            }

            // Discover mode: one row per category. The rows stay while the
            // search shows, with their pages and scroll positions.
            Repeater {
                objectName: "discoverRows"
                model: requests.rows
                delegate: DiscoverRow {
                    required property var modelData
                    width: content.width
                    rowState: modelData
                    tileWidth: page.tileWidth
                    active: requests.discoverMode
                }
            }

            // Otherwise the search.
            Row {
                visible: !requests.discoverMode
                spacing: 10
                height: 44
                Text {
                    objectName: "searchHeading"
                    anchors.verticalCenter: parent.verticalCenter
                    text: requests.heading.toUpperCase()
                    font: ThemeText.titleLarge
                    color: Ov.text
                    textFormat: Text.PlainText
                }
                Kit.Spinner {
                    objectName: "searchBusy"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: requests.busy
                    size: 18
                }
            }
            Text {
                objectName: "searchError"
                width: parent.width
                visible: !requests.discoverMode && requests.error !== ""
                text: (L.language, Kit.ErrorText.errorText(requests.error || null))
                font: ThemeText.bodyMedium
                color: Ov.onAir
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                objectName: "searchNothingFound"
                width: parent.width
                visible: !requests.discoverMode && requests.nothingFound
                text: L.searchNothingFound.arg(requests.query)
                font: ThemeText.bodyMedium
                color: Ov.muted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }

        delegate: Item {
            required property var model
            required property int index
            width: grid.cellWidth
            height: grid.cellHeight
            CandidateTile {
                objectName: "result" + index
                candidate: model.row
                tileWidth: page.tileWidth
                onPicked: requests.pick(index)
            }
        }
    }
}
