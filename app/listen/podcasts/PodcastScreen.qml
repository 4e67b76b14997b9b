import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The page of one followed podcast (`itemId`): cover, title, author and
// facts, Play latest and, for an administrator, the feed's check, settings
// and removal; the description; the episodes under a filter, with Show
// more. Only the rows in or near view are made, and only the row of the
// player's episode follows its position.
FocusScope {
    id: page
    objectName: "podcastScreen"

    property string itemId
    property string title
    property string pageName
    property var hero

    readonly property bool wide: page.width > 760
    readonly property real side: page.wide ? 44 : 16
    readonly property real contentWidth: Math.max(0, page.width - 2 * page.side)

    PodcastScreenState {
        id: podcast
        itemId: page.itemId
    }

    Component.onCompleted: Qt.callLater(podcast.load)

    Kit.FocusNode {
        id: playFocus
        item: list.headerItem ? list.headerItem.playButton : null
    }
    Kit.FocusNode {
        id: backFocus
        item: list.headerItem ? list.headerItem.backButton : null
    }
    Connections {
        target: podcast
        function onDetailChanged() {
            if (list.focusGiven || !podcast.loaded)
                return
            list.focusGiven = true
            Qt.callLater(() => podcast.episodes.count > 0 ? playFocus.requestFocus() : backFocus.requestFocus())
        }
    }

    MusicFrame {
        anchors.fill: parent

        Kit.Spinner {
            anchors.centerIn: parent
            visible: !podcast.loaded && podcast.error === ""
        }
        Text {
            objectName: "podcastPageError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 560)
            visible: !podcast.loaded && podcast.error !== ""
            text: podcast.errorMessage
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: ThemeText.bodyLarge
            color: Ov.text
        }

        ListView {
            id: list
            objectName: "podcastList"
            property bool focusGiven: false
            x: page.side
            width: page.contentWidth
            height: parent.height
            visible: podcast.loaded
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            currentIndex: -1
            cacheBuffer: 400
            model: podcast.episodes
            ScrollBar.vertical: ScrollBar {}

            header: Column {
                id: head
                property alias playButton: playLatest
                property alias backButton: back
                width: list.width
                topPadding: 20
                bottomPadding: 8
                spacing: 0

                Kit.IconButton {
                    id: back
                    objectName: "podcastBack"
                    iconName: "arrow_back"
                    text: L.back
                    tonal: true
                    onClicked: Navigator.pop()
                }
                Item { width: 1; height: 16 }

                Item {
                    width: parent.width
                    height: page.wide ? Math.max(cover.height, about.height) : cover.height + 16 + about.height

                    Kit.NetImage {
                        id: cover
                        placeholderIcon: "podcasts"
                        y: page.wide ? parent.height - height : 0
                        width: 220
                        height: 220
                        radius: 14
                        kind: "poster"
                        path: podcast.podcast ? podcast.podcast.poster : undefined
                    }

                    Column {
                        id: about
                        x: page.wide ? cover.width + 28 : 0
                        y: page.wide ? parent.height - height : cover.height + 16
                        width: parent.width - x
                        spacing: 6

                        Text {
                            text: L.podcastKicker.toUpperCase()
                            textFormat: Text.PlainText
                            font.family: ThemeText.labelLarge.family
                            font.pixelSize: ThemeText.labelLarge.pixelSize
                            font.weight: Font.DemiBold
                            font.letterSpacing: 1.5
                            color: Ov.bulb
                        }
                        Text {
                            objectName: "podcastTitle"
                            width: parent.width
                            text: podcast.podcast ? podcast.podcast.title : ""
                            textFormat: Text.PlainText
                            font: ThemeText.displayMedium
                            lineHeight: ThemeText.displayLineHeight
                            wrapMode: Text.Wrap
                            color: Ov.text
                        }
                        Text {
                            width: parent.width
                            visible: podcast.podcast !== undefined && podcast.podcast.author !== undefined
                            text: visible ? podcast.podcast.author : ""
                            textFormat: Text.PlainText
                            font: ThemeText.titleMedium
                            color: Ov.text
                            wrapMode: Text.Wrap
                        }
                        Text {
                            objectName: "podcastFacts"
                            width: parent.width
                            text: podcast.facts
                            textFormat: Text.PlainText
                            font: ThemeText.bodyMedium
                            color: Ov.muted
                            wrapMode: Text.Wrap
                        }
                        Item { width: 1; height: 6 }
                        Flow {
                            width: parent.width
                            spacing: 10
                            Kit.FilledButton {
                                id: playLatest
                                objectName: "podcastPlayLatest"
                                visible: podcast.episodes.count > 0
                                iconName: "play_arrow"
                                text: L.podcastPlayLatest
                                onClicked: podcast.playLatest()
                            }
                            Kit.OutlinedButton {
                                objectName: "podcastCheck"
                                visible: podcast.manages
                                enabled: !podcast.checking
                                busy: podcast.checking
                                iconName: "refresh"
                                text: L.podcastCheck
                                onClicked: podcast.refresh()
                            }
                            Kit.OutlinedButton {
                                objectName: "podcastSettings"
                                visible: podcast.manages
                                iconName: "settings"
                                text: L.podcastSettings
                                onClicked: podcast.settings()
                            }
                            Kit.OutlinedButton {
                                objectName: "podcastRemove"
                                visible: podcast.manages
                                iconName: "delete"
                                text: L.podcastRemove
                                onClicked: podcast.unfollow()
                            }
                        }
                        Text {
                            objectName: "podcastFeedError"
                            width: parent.width
                            visible: podcast.feedFailed
                            text: L.podcastFeedFailed
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: ThemeText.bodyMedium
                            color: Ov.onAir
                        }
                    }
                }

                Item { width: 1; height: 20; visible: overviewText.visible }
                Text {
                    id: overviewText
                    objectName: "podcastOverview"
                    width: Math.min(parent.width, 820)
                    visible: podcast.overview !== ""
                    text: podcast.overview
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 6
                    elide: Text.ElideRight
                    font.family: ThemeText.family
                    font.pixelSize: 15
                    lineHeight: 1.4
                    color: Ov.text
                }
                Item { width: 1; height: 24 }
                Flow {
                    width: parent.width
                    spacing: 16
                    Text {
                        height: filter.height
                        verticalAlignment: Text.AlignVCenter
                        text: L.podcastEpisodes.toUpperCase()
                        textFormat: Text.PlainText
                        font: ThemeText.titleLarge
                        color: Ov.text
                    }
                    Kit.Segmented {
                        id: filter
                        objectName: "podcastFilter"
                        model: [{ text: L.podcastFilterAll }, { text: L.podcastFilterNew },
                                { text: L.podcastFilterServer }]
                        current: podcast.filterIndex
                        onChosen: (index) => podcast.setFilterIndex(index)
                    }
                }
                Item { width: 1; height: 8 }
                Text {
                    objectName: "podcastNoEpisodes"
                    visible: podcast.episodes.count === 0
                    text: L.podcastNoEpisodes
                    textFormat: Text.PlainText
                    font: ThemeText.bodyMedium
                    color: Ov.muted
                }
            }

            delegate: EpisodeTile {
                required property int index
                objectName: "episodeRow-" + index
                rowWidth: list.width
                onChangedOnServer: podcast.load()
            }

            footer: Column {
                width: list.width
                topPadding: 12
                Kit.OutlinedButton {
                    objectName: "podcastShowMore"
                    visible: podcast.moreShown
                    text: L.podcastShowMore
                    onClicked: podcast.more()
                }
                Item { width: 1; height: 96 }
            }
        }
    }
}
