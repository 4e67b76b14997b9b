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
    readonly property alias field: field
    readonly property real tileWidth: 124

    RequestsScreenState {
        id: requests
    }

    Component.onCompleted: {
        field.forceActiveFocus()
        // The three loads after the first frame.
        Qt.callLater(requests.start)
    }

    Flickable {
        id: scroller
        objectName: "requestsScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.y + content.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            x: 32
            y: 28
            width: scroller.width - 64
            spacing: 14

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
            }

            Text {
                objectName: "mineHeading"
                width: parent.width
                visible: requests.mine.length > 0
                topPadding: 8
                text: L.requestsMine.toUpperCase()
                font: ThemeText.titleLarge
                color: Ov.text
                textFormat: Text.PlainText
            }
            Repeater {
                objectName: "mine"
                model: requests.mine
                delegate: MineTile {
                    required property var modelData
                    required property int index
                    objectName: "mine" + index
                    width: Math.min(720, content.width)
                    request: modelData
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
            Kit.FocusGroup {
                objectName: "results"
                width: content.width
                height: grid.height
                visible: !requests.discoverMode

                Flow {
                    id: grid
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: requests.discoverMode ? [] : requests.candidates
                        delegate: Item {
                            required property var modelData
                            required property int index
                            width: page.tileWidth + 6
                            height: page.tileWidth * 1.5 + 92
                            CandidateTile {
                                objectName: "result" + index
                                candidate: modelData
                                tileWidth: page.tileWidth
                                onPicked: requests.pick(index)
                            }
                        }
                    }
                }
            }
        }
    }
}
