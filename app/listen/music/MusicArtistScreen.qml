import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The page of one artist (`artistId`) over their backdrop: the picture,
// name and Shuffle, the first ten popular tracks, then the albums. A
// spinner until the artist is there, the error text if it failed.
MusicFrame {
    id: page
    objectName: "musicArtistScreen"

    property string artistId

    readonly property bool wide: page.Window.width > 760
    readonly property real side: page.wide ? 44 : 16

    backdrop: artist.backdrop

    MusicArtistScreenState {
        id: artist
        artistId: page.artistId
    }
    MusicControls {
        id: music
    }

    Component.onCompleted: Qt.callLater(artist.load)

    Kit.FocusNode {
        id: shuffleFocus
        item: list.headerItem ? list.headerItem.shuffleButton : null
    }
    Connections {
        target: artist
        function onDetailChanged() {
            shuffleFocus.requestFocus()
        }
    }

    Kit.Spinner {
        anchors.centerIn: parent
        visible: !artist.loaded && artist.error === ""
    }
    Text {
        objectName: "artistError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        visible: !artist.loaded && artist.error !== ""
        text: (L.language, Kit.ErrorText.errorText(artist.error || null))
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font: ThemeText.bodyLarge
        color: Ov.text
    }

    ListView {
        id: list
        objectName: "artistList"
        anchors.fill: parent
        visible: artist.loaded
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        currentIndex: -1
        model: artist.loaded ? artist.popular : null

        header: Column {
            property alias shuffleButton: shuffleButton
            x: page.side
            width: list.width - 2 * page.side
            topPadding: 20
            bottomPadding: 8
            spacing: 16

            Kit.IconButton {
                objectName: "artistBack"
                iconName: "arrow_back"
                text: L.back
                tonal: true
                onClicked: Navigator.pop()
            }
            Row {
                width: parent.width
                spacing: 24
                Kit.NetImage {
                    width: 140
                    height: 140
                    radius: 70
                    kind: "thumb"
                    path: artist.artist ? artist.artist.poster : undefined
                }
                Column {
                    width: parent.width - 140 - 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Text {
                        objectName: "artistName"
                        width: parent.width
                        text: artist.artist ? artist.artist.name : ""
                        textFormat: Text.PlainText
                        font: ThemeText.displayLarge
                        lineHeight: ThemeText.displayLineHeight
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: Ov.text
                    }
                    Kit.FilledButton {
                        id: shuffleButton
                        objectName: "artistShuffle"
                        iconName: "shuffle"
                        text: L.musicShuffle
                        onClicked: artist.shuffle()
                    }
                }
            }
            Text {
                objectName: "artistPopular"
                visible: artist.popular.count > 0
                topPadding: 8
                text: L.musicPopular.toUpperCase()
                textFormat: Text.PlainText
                font: ThemeText.titleLarge
                color: Ov.text
            }
        }

        delegate: TrackTile {
            objectName: "popularTrack-" + index
            x: page.side
            width: list.width - 2 * page.side
            track: model.track
            number: model.number
            current: model.current
            showAlbum: true
            controls: music
            onTap: artist.playPopular(index)
        }

        footer: Column {
            x: page.side
            width: list.width - 2 * page.side
            topPadding: 16
            AlbumRow {
                objectName: "artistAlbums"
                width: parent.width
                visible: artist.albums.length > 0
                title: L.musicAlbums
                albums: artist.albums
                size: 150
            }
            Item { width: 1; height: page.endRoom }
        }
    }
}
