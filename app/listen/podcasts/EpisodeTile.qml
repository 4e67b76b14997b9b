import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// One episode's row: a placeholder cover, the title (in the accent colour
// while it is the player's episode), the podcast, date and state line, the
// description (on its podcast's page), a progress bar, the server's copy,
// play or pause, and the menu. Activating the row plays the episode, or
// pauses and resumes it while it is loaded. `changedOnServer` asks the
// page to load again.
//
// The row and its menu button are focus targets of their own, side by side
// in one group: Right from the row reaches the button, Left from the button
// comes back, and neither leaves the row sideways for what is not level
// with it.
Kit.FocusGroup {
    id: row

    // An Episode value.
    required property var episode
    property bool showPodcast: false
    // The row's width, its ring included.
    property real rowWidth: 600
    // The row takes the focus when first shown.
    property alias autofocus: pick.autofocus
    // The row itself (not its menu button) has the focus.
    readonly property bool rowFocused: pick.activeFocus
    signal changedOnServer()

    width: row.rowWidth
    height: pick.height

    // Activating the row (as the OK keys do on the row itself).
    function activate() {
        tile.activate()
    }

    EpisodeTileState {
        id: tile
        episode: row.episode
        showPodcast: row.showPodcast
        onChangedOnServer: row.changedOnServer()
    }

    Kit.Pickable {
        id: pick
        objectName: "episodePick"
        width: row.rowWidth - menuButton.width - 8
        radius: 12
        hasMenu: true
        Accessible.role: Accessible.Button
        Accessible.name: row.episode.title
        onTap: tile.activate()
        onMenu: tile.openMenu()

        Item {
            id: content
            width: Math.max(0, pick.width - 6)
            height: Math.max(52, texts.implicitHeight) + 16

            Kit.NetImage {
                id: art
                placeholderIcon: "podcasts"
                x: 8
                y: 8
                width: 52
                height: 52
                radius: 8
                kind: "thumb"
                path: undefined
            }

            Column {
                id: texts
                x: art.x + art.width + 14
                y: 8
                width: trailing.x - x - 12
                spacing: 2

                Text {
                    objectName: "episodeTitle"
                    width: parent.width
                    text: row.episode.title
                    textFormat: Text.PlainText
                    font.family: ThemeText.family
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: tile.current ? Ov.bulb : Ov.text
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 2
                }
                Text {
                    objectName: "episodeSubtitle"
                    width: parent.width
                    visible: text !== ""
                    text: (L.language, tile.subtitle)
                    textFormat: Text.PlainText
                    font: ThemeText.bodySmall
                    color: Ov.muted
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "episodeDescription"
                    width: parent.width
                    visible: tile.description !== ""
                    text: tile.description
                    textFormat: Text.PlainText
                    font: ThemeText.bodySmall
                    color: Ov.subtle
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 2
                }
                Item {
                    width: 1
                    height: 6
                    visible: bar.visible
                }
                Rectangle {
                    id: bar
                    objectName: "episodeProgress"
                    visible: tile.progressShown
                    width: 160
                    height: 3
                    radius: 1.5
                    color: Ov.line
                    Rectangle {
                        width: parent.width * tile.progress
                        height: parent.height
                        radius: 1.5
                        color: Ov.bulb
                    }
                }
            }

            Row {
                id: trailing
                x: content.width - width - 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                Item {
                    width: 24
                    height: 24
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.episode.downloading || row.episode.downloaded
                    ToolTip.visible: serverHover.hovered
                    ToolTip.text: row.episode.downloading ? L.episodeDownloading : L.episodeOnServer
                    HoverHandler { id: serverHover }
                    Kit.Spinner {
                        anchors.centerIn: parent
                        visible: row.episode.downloading
                        size: 18
                        stroke: 2
                    }
                    Kit.Icon {
                        objectName: "episodeOnServer"
                        anchors.centerIn: parent
                        visible: !row.episode.downloading && row.episode.downloaded
                        name: "download_done"
                        size: 20
                        color: Ov.muted
                    }
                }
                Kit.Icon {
                    objectName: "episodePlayIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    name: tile.playing ? "pause" : "play_arrow"
                    color: tile.current ? Ov.bulb : Ov.text
                }
            }
        }
    }

    Kit.IconButton {
        id: menuButton
        objectName: "episodeMenu"
        x: row.rowWidth - width - 4
        y: (pick.height - height) / 2
        iconName: "more_vert"
        text: L.episodeMore
        onClicked: tile.openMenu()
    }
}
