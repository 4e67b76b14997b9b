import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The search page: the field, and below it what the text found, in rows:
// media, artists, albums, songs, the media of each linked server and the
// titles that can be requested (`requests`: the server's requests switch).
FocusScope {
    id: page
    objectName: "searchScreen"

    property bool requests: false
    readonly property alias searchState: search
    readonly property alias field: field

    SearchScreenState {
        id: search
        requests: page.requests
    }

    Component.onCompleted: field.forceActiveFocus()

    Flickable {
        id: scroller
        objectName: "searchScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.y + content.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            x: 32
            y: 28
            width: scroller.width - 64
            spacing: 14

            Text {
                objectName: "pageTitle"
                width: parent.width
                text: L.navSearch.toUpperCase()
                font: ThemeText.headlineMedium
                color: Ov.text
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }

            Item {
                width: Math.min(720, content.width)
                height: field.height

                Kit.Field {
                    id: field
                    objectName: "searchField"
                    width: parent.width
                    icon: "search"
                    label: L.searchHint
                    enterKeyType: Qt.EnterKeySearch
                    focus: true
                    onTextChanged: search.text = field.text
                    onAccepted: search.submit()
                }
                Kit.Spinner {
                    objectName: "searchBusy"
                    visible: search.busy
                    size: 22
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    y: (58 - height) / 2
                }
            }

            Text {
                objectName: "searchError"
                width: parent.width
                visible: search.error !== ""
                text: L.language, Kit.ErrorText.errorText(search.error)
                font: ThemeText.bodyMedium
                color: Ov.bulb
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }

            Text {
                objectName: "searchNothingFound"
                width: parent.width
                visible: search.nothingFound
                text: L.searchNothingFound.arg(search.query)
                font: ThemeText.bodyMedium
                color: Ov.muted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }

            Repeater {
                objectName: "mediaRows"
                model: search.mediaGroups
                delegate: Kit.MediaRow {
                    id: mediaRow
                    required property var modelData
                    objectName: "mediaRow_" + modelData.key
                    width: content.width
                    title: modelData.title
                    items: modelData.cards
                    tileWidth: 150
                    autofocusFirst: false
                    onOpen: (card) => search.open(card, mediaRow)
                }
            }

            MusicRow {
                objectName: "artistsRow"
                width: content.width
                visible: search.artists.length > 0
                title: L.searchArtists
                model: search.artists
                delegate: ArtistTile {
                    required property var modelData
                    required property int index
                    objectName: "artist" + index
                    y: 6
                    artist: modelData
                    size: 110
                }
            }

            MusicRow {
                objectName: "albumsRow"
                width: content.width
                visible: search.albums.length > 0
                title: L.searchAlbums
                model: search.albums
                delegate: AlbumTile {
                    required property var modelData
                    required property int index
                    objectName: "album" + index
                    y: 6
                    album: modelData
                    size: 110
                }
            }

            Kit.FocusGroup {
                objectName: "songs"
                width: content.width
                visible: search.tracks.length > 0

                Column {
                    width: parent.width
                    spacing: 2

                    Text {
                        x: 4
                        width: parent.width - 8
                        topPadding: 8
                        bottomPadding: 4
                        text: L.searchSongs.toUpperCase()
                        textFormat: Text.PlainText
                        font: ThemeText.titleLarge
                        color: Ov.text
                    }

                    Repeater {
                        model: search.tracks
                        delegate: Kit.Pickable {
                            id: trackRow
                            required property var modelData
                            required property int index
                            objectName: "track" + index
                            radius: 12
                            onTap: search.playTrack(index)
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.title

                            Row {
                                width: content.width - 6
                                height: 56
                                spacing: 14
                                leftPadding: 6

                                Item {
                                    width: 44
                                    height: 44
                                    anchors.verticalCenter: parent.verticalCenter
                                    Kit.NetImage {
                                        radius: 8
                                        anchors.fill: parent
                                        kind: "thumb"
                                        path: trackRow.modelData.poster
                                    }
                                }
                                Column {
                                    width: parent.width - 44 - 40 - 2 * parent.spacing - parent.leftPadding
                                    anchors.verticalCenter: parent.verticalCenter
                                    Text {
                                        width: parent.width
                                        text: trackRow.modelData.title
                                        textFormat: Text.PlainText
                                        font.family: ThemeText.family
                                        font.pixelSize: 15
                                        font.weight: 600
                                        color: Ov.text
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                    Text {
                                        width: parent.width
                                        text: trackRow.modelData.byline
                                        textFormat: Text.PlainText
                                        font: ThemeText.bodySmall
                                        color: Ov.subtle
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                }
                                Kit.Icon {
                                    name: "play_arrow"
                                    size: 26
                                    color: Ov.muted
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                        }
                    }
                }
            }

            Repeater {
                objectName: "linkedBlocks"
                model: search.linked
                delegate: Column {
                    id: block
                    required property var modelData
                    required property int index
                    objectName: "linked" + index
                    width: content.width
                    spacing: 6
                    ApiScope.scope: modelData.scope

                    Kit.Label {
                        objectName: "linkedTitle"
                        x: 4
                        topPadding: 12
                        text: L.searchOnServer.arg(block.modelData.name)
                    }
                    Repeater {
                        model: block.modelData.groups
                        delegate: Kit.MediaRow {
                            id: linkedRow
                            required property var modelData
                            objectName: "linkedRow_" + modelData.key
                            width: content.width
                            title: modelData.title
                            items: modelData.cards
                            tileWidth: 150
                            autofocusFirst: false
                            onOpen: (card) => search.open(card, linkedRow)
                        }
                    }
                }
            }

            CandidateRow {
                objectName: "candidateRow"
                width: content.width
                visible: page.requests && search.candidates.length > 0
                title: L.searchCandidates
                candidates: search.candidates
                tileWidth: 150
            }
        }
    }
}
