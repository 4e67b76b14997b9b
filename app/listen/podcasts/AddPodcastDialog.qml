import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// "Add podcast": a search of the podcast directory with one row per hit
// (its image loaded straight from the directory, without the server's
// headers), a feed address to paste, and Close. Its model
// (AddPodcastState) answers with the new podcast's id.
Kit.DialogFrame {
    id: dialog
    property AddPodcastState model
    // Where the focus goes back once a subscription failed: the hit's
    // Add (its index), the feed's Add (-1), the feed field (-3), nowhere
    // (-2). The buttons are
    // disabled or rebuilt while it runs.
    property int focusBack: -2

    function subscribeFrom(index, address) {
        dialog.focusBack = index
        dialog.model.subscribe(address)
    }
    function giveFocusBack() {
        const index = dialog.focusBack
        if (index === -2 || dialog.model.subscribing)
            return
        dialog.focusBack = -2
        const hit = index >= 0 ? hits.itemAt(index) : null
        const target = hit ? hit.addButton : index === -3 ? feedField : feedButton
        if (target.visible && target.enabled)
            target.forceActiveFocus(Qt.TabFocusReason)
        else
            feedField.forceActiveFocus(Qt.TabFocusReason)
    }

    Connections {
        target: dialog.model
        function onChanged() {
            if (dialog.focusBack !== -2 && !dialog.model.subscribing)
                Qt.callLater(dialog.giveFocusBack)
        }
    }

    Flickable {
        implicitWidth: 560
        width: parent.width
        height: Math.min(contentHeight, dialog.parent ? dialog.parent.height * 0.7 : 560)
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: parent.width
            spacing: 12

            Row {
                width: parent.width
                spacing: 10
                Kit.Field {
                    id: searchField
                    objectName: "podcastSearchField"
                    width: parent.width - searchButton.width - parent.spacing
                    label: L.podcastSearchLabel
                    hint: L.podcastSearchHint
                    icon: "search"
                    focus: true
                    enterKeyType: Qt.EnterKeySearch
                    onAccepted: dialog.model.search(searchField.text)
                }
                Kit.FilledButton {
                    id: searchButton
                    objectName: "podcastSearchButton"
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: !dialog.model.searching
                    text: L.podcastSearch
                    onClicked: dialog.model.search(searchField.text)
                }
            }
            Text {
                width: parent.width
                text: L.podcastSearchNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: ThemeText.bodySmall
                color: Ov.muted
            }
            Kit.Spinner {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: dialog.model.searching
            }
            Text {
                objectName: "podcastNothingFound"
                visible: dialog.model.nothingFound
                text: L.podcastNothingFound
                textFormat: Text.PlainText
                font: ThemeText.bodyMedium
                color: Ov.muted
            }
            Repeater {
                id: hits
                model: dialog.model.results
                Item {
                    id: hit
                    required property var modelData
                    required property int index
                    readonly property Item addButton: addOne
                    objectName: "podcastHit-" + index
                    width: column.width
                    height: 60

                    Rectangle {
                        id: cover
                        width: 48
                        height: 48
                        radius: 8
                        anchors.verticalCenter: parent.verticalCenter
                        color: Ov.raised
                        clip: true
                        Kit.Icon {
                            anchors.centerIn: parent
                            visible: picture.status !== Image.Ready
                            name: "podcasts"
                            color: Ov.muted
                        }
                        // Straight from the directory: an http or https
                        // address, never with the server's headers.
                        Image {
                            id: picture
                            anchors.fill: parent
                            source: hit.modelData.image
                            sourceSize.width: 96
                            sourceSize.height: 96
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            visible: status === Image.Ready
                        }
                    }
                    Column {
                        x: cover.width + 12
                        width: parent.width - x - action.width - 12
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            width: parent.width
                            text: hit.modelData.title
                            textFormat: Text.PlainText
                            font: ThemeText.bodyLarge
                            color: Ov.text
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            width: parent.width
                            visible: text !== ""
                            text: hit.modelData.byline
                            textFormat: Text.PlainText
                            font: ThemeText.bodySmall
                            color: Ov.muted
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    Item {
                        id: action
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: addOne.width
                        height: addOne.height
                        Kit.OutlinedButton {
                            id: addOne
                            objectName: "podcastHitAdd"
                            visible: !hit.modelData.adding
                            enabled: !dialog.model.subscribing
                            text: L.podcastAddOne
                            onClicked: dialog.subscribeFrom(hit.index, hit.modelData.feedUrl)
                        }
                        Kit.Spinner {
                            anchors.centerIn: parent
                            visible: hit.modelData.adding
                            size: 20
                            stroke: 2
                        }
                    }
                }
            }
            Row {
                width: parent.width
                spacing: 10
                Kit.Field {
                    id: feedField
                    objectName: "podcastFeedField"
                    width: parent.width - feedButton.width - parent.spacing
                    label: L.podcastFeedLabel
                    hint: feedField.text === "" ? L.podcastFeedHint : ""
                    icon: "rss_feed"
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    onAccepted: dialog.subscribeFrom(-3, feedField.text)
                }
                Kit.FilledButton {
                    id: feedButton
                    objectName: "podcastFeedAdd"
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: !dialog.model.subscribing
                    busy: dialog.model.subscribing && !dialog.model.results.some(r => r.adding)
                    text: L.podcastAddOne
                    onClicked: dialog.subscribeFrom(-1, feedField.text)
                }
            }
            Text {
                width: parent.width
                text: L.podcastOpmlNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: ThemeText.bodySmall
                color: Ov.muted
            }
            Text {
                objectName: "podcastAddError"
                width: parent.width
                visible: dialog.model.errorText !== ""
                text: dialog.model.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: ThemeText.bodyMedium
                color: Ov.onAir
            }
        }
    }
    Item {
        width: parent ? parent.width : 0
        height: closeButton.height
        Kit.TextButton {
            id: closeButton
            objectName: "podcastAddClose"
            anchors.right: parent.right
            text: L.close
            onClicked: dialog.model.close()
        }
    }
}
