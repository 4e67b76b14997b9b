import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The page of one album (`albumId`): the cover, title, artist, facts and
// Play and Shuffle, then its tracks, then more albums of its artist. A
// spinner until the album is there, the error text if it failed.
MusicFrame {
    id: page
    objectName: "musicAlbumScreen"

    property string albumId

    readonly property bool wide: page.Window.width > 760
    readonly property real side: page.wide ? 44 : 16

    MusicAlbumScreenState {
        id: album
        albumId: page.albumId
    }
    MusicControls {
        id: music
    }

    Component.onCompleted: Qt.callLater(album.load)

    Kit.FocusNode {
        id: playFocus
        item: list.headerItem ? list.headerItem.playButton : null
    }
    Connections {
        target: album
        function onDetailChanged() {
            playFocus.requestFocus()
        }
    }

    Kit.Spinner {
        anchors.centerIn: parent
        visible: !album.loaded && album.error === ""
    }
    Text {
        objectName: "albumError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        visible: !album.loaded && album.error !== ""
        text: (L.language, Kit.ErrorText.errorText(album.error || null))
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font: ThemeText.bodyLarge
        color: Ov.text
    }

    ListView {
        id: list
        objectName: "albumList"
        anchors.fill: parent
        visible: album.loaded
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        currentIndex: -1
        cacheBuffer: 400
        model: album.loaded ? album.tracks : null

        header: Column {
            id: head
            property alias playButton: playButton
            x: page.side
            width: list.width - 2 * page.side
            topPadding: 20
            bottomPadding: 16
            spacing: 12

            Kit.IconButton {
                objectName: "albumBack"
                iconName: "arrow_back"
                text: L.back
                tonal: true
                onClicked: Navigator.pop()
            }
            Flow {
                width: parent.width
                spacing: page.wide ? 28 : 16
                flow: Flow.LeftToRight

                Kit.NetImage {
                    width: 220
                    height: 220
                    radius: 14
                    kind: "poster"
                    path: album.album ? album.album.poster : undefined
                }
                Column {
                    width: page.wide ? parent.width - 220 - 28 : parent.width
                    // Beside the cover it stands at the cover's bottom.
                    topPadding: page.wide ? Math.max(0, 220 - texts.height) : 0
                    Column {
                        id: texts
                        width: parent.width
                        spacing: 8
                        Text {
                            objectName: "albumTitle"
                            width: parent.width
                            text: album.album ? album.album.title : ""
                            textFormat: Text.PlainText
                            font: ThemeText.displayLarge
                            lineHeight: ThemeText.displayLineHeight
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            color: Ov.text
                        }
                        Kit.TextButton {
                            objectName: "albumArtist"
                            visible: album.hasArtist
                            leftPadding: 0
                            text: album.artistName
                            onClicked: album.openArtist()
                        }
                        Text {
                            objectName: "albumFacts"
                            width: parent.width
                            text: album.facts
                            textFormat: Text.PlainText
                            font: ThemeText.bodyMedium
                            color: Ov.subtle
                        }
                        Row {
                            spacing: 12
                            Kit.FilledButton {
                                id: playButton
                                objectName: "albumPlay"
                                iconName: "play_arrow"
                                text: L.musicPlay
                                onClicked: album.play()
                            }
                            Kit.OutlinedButton {
                                objectName: "albumShuffle"
                                iconName: "shuffle"
                                text: L.musicShuffle
                                onClicked: album.shuffle()
                            }
                        }
                    }
                }
            }
        }

        delegate: TrackTile {
            objectName: "albumTrack-" + index
            x: page.side
            width: list.width - 2 * page.side
            track: model.track
            number: model.number
            current: model.current
            controls: music
            onTap: album.playTrack(index)
        }

        footer: Column {
            x: page.side
            width: list.width - 2 * page.side
            topPadding: 16
            AlbumRow {
                objectName: "albumMoreFrom"
                width: parent.width
                visible: album.more.length > 0
                title: album.moreTitle
                albums: album.more
                size: 140
            }
            Item { width: 1; height: page.endRoom }
        }
    }
}
