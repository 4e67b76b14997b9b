import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// One season of a series inside the series' page: the season tabs, the
// chosen episode's details, the row of episodes and the buttons. The page
// makes a new view for each season.
FocusScope {
    id: root
    objectName: "seasonView"
    property var show
    property var season
    property var tabs: []
    property var logo
    readonly property alias view: view
    signal selectTab(string id)

    // The row scrolls once to this position after the next frame (-1: no
    // scroll due).
    property int pendingScroll: -1

    SeasonViewState {
        id: view
        season: root.season
        Component.onCompleted: view.start()
        onScrollRequested: (position) => root.pendingScroll = position
    }

    Connections {
        target: root.Window.window
        enabled: root.pendingScroll >= 0
        function onFrameSwapped() {
            const position = root.pendingScroll
            root.pendingScroll = -1
            if (!episodeList.visible || episodeList.width <= 0 || position <= 0)
                return
            episodeList.contentX = episodeList.originX
                + view.scrollOffset(position, Math.max(0, episodeList.contentWidth - episodeList.width))
        }
    }

    readonly property real windowWidth: root.Window.window ? root.Window.window.width : root.width
    // The chosen episode's overlay state; follows every mark.
    readonly property var chosen: view.chosen
    readonly property bool chosenWatched: Watched.marks, chosen !== undefined && Watched.watched(chosen)

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 44
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            x: 20
            y: 12
            width: scroller.width - 40
            spacing: 18

            Row {
                spacing: 12
                width: parent.width
                BackButton { objectName: "seasonBack" }
                SeasonTabs {
                    width: Math.min(implicitWidth, parent.width - 56)
                    tabs: root.tabs
                    onSelect: (id) => root.selectTab(id)
                }
            }

            Column {
                width: root.windowWidth >= 700 ? Math.min(parent.width, root.windowWidth * 0.58) : parent.width
                height: Math.max(200, implicitHeight)
                spacing: 10
                Kit.NetImage {
                    visible: root.logo !== undefined && root.logo !== null && root.logo !== ""
                    width: 320
                    height: 64
                    kind: "logo"
                    path: root.logo
                    fit: Image.PreserveAspectFit
                }
                Text {
                    visible: !(root.logo !== undefined && root.logo !== null && root.logo !== "")
                    text: root.show ? root.show.title : ""
                    textFormat: Text.PlainText
                    font: ThemeText.titleLarge
                    color: Ov.bulb
                }
                Text {
                    objectName: "episodeTitle"
                    visible: root.chosen !== undefined
                    width: parent.width
                    text: root.chosen ? root.chosen.title : ""
                    textFormat: Text.PlainText
                    font.family: ThemeText.headlineMedium.family
                    font.pixelSize: ThemeText.headlineMedium.pixelSize
                    font.weight: Font.ExtraBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: Ov.text
                }
                Flow {
                    visible: root.chosen !== undefined
                    width: parent.width
                    spacing: 12
                    Text {
                        visible: !!root.chosen && root.chosen.season !== undefined && root.chosen.episode !== undefined
                        text: root.chosen ? "S" + root.chosen.season + " · E" + root.chosen.episode : ""
                        font.family: ThemeText.family; font.pixelSize: 15; font.weight: Font.Bold
                        color: Ov.text
                    }
                    Text {
                        visible: !!root.chosen && root.chosen.year !== undefined
                        text: root.chosen && root.chosen.year !== undefined ? String(root.chosen.year) : ""
                        font.family: ThemeText.family; font.pixelSize: 15; color: Ov.muted
                    }
                    Text {
                        visible: !!root.chosen && root.chosen.runtimeMinutes !== undefined
                        text: root.chosen && root.chosen.runtimeMinutes !== undefined
                              ? L.itemMinutes.arg(root.chosen.runtimeMinutes) : ""
                        font.family: ThemeText.family; font.pixelSize: 15; color: Ov.muted
                    }
                    Rectangle {
                        visible: !!root.chosen && root.chosen.contentRating !== undefined
                        width: rating.implicitWidth + 10; height: rating.implicitHeight + 4
                        radius: 4; color: "transparent"; border.width: 1; border.color: Ov.muted
                        Text {
                            id: rating
                            anchors.centerIn: parent
                            text: root.chosen && root.chosen.contentRating !== undefined ? root.chosen.contentRating : ""
                            textFormat: Text.PlainText
                            font.family: ThemeText.family; font.pixelSize: 12; font.weight: Font.Bold
                            color: Ov.muted
                        }
                    }
                    Text {
                        visible: !!root.chosen && root.chosen.rating !== undefined
                        text: root.chosen && root.chosen.rating !== undefined ? "★ " + root.chosen.rating.toFixed(1) : ""
                        font.family: ThemeText.family; font.pixelSize: 15; color: Ov.muted
                    }
                    Kit.Icon { visible: root.chosenWatched; name: "check_circle"; size: 18; color: Ov.bulb }
                }
                Text {
                    visible: !!root.chosen && root.chosen.overview !== undefined
                    width: parent.width
                    text: root.chosen && root.chosen.overview !== undefined ? root.chosen.overview : ""
                    textFormat: Text.PlainText
                    font.family: ThemeText.family
                    font.pixelSize: 16
                    lineHeight: 1.45
                    wrapMode: Text.Wrap
                    maximumLineCount: 5
                    elide: Text.ElideRight
                    color: Ov.text
                }
            }

            Text {
                objectName: "seasonError"
                visible: view.error !== ""
                width: parent.width
                text: view.error !== "" ? (L.language, Kit.ErrorText.errorText(view.error)) : ""
                textFormat: Text.PlainText
                font: ThemeText.bodyLarge
                color: Ov.muted
                wrapMode: Text.Wrap
            }
            Kit.Spinner { visible: !view.loaded && view.error === "" }
            Text {
                objectName: "seasonEmpty"
                visible: view.loaded && view.episodes.length === 0
                text: L.seasonNoEpisodes
                font: ThemeText.bodyLarge
                color: Ov.muted
            }

            Kit.RowArrows {
                visible: view.episodes.length > 0
                width: parent.width
                height: episodeList.height
                flickable: episodeList
                ListView {
                    id: episodeList
                    objectName: "episodeRow"
                    width: parent.width
                    height: 240 * 9 / 16 + 64
                    orientation: ListView.Horizontal
                    spacing: 14
                    leftMargin: 16
                    rightMargin: 16
                    boundsBehavior: Flickable.StopAtBounds
                    keyNavigationEnabled: false
                    currentIndex: -1
                    model: view.episodes
                    delegate: EpisodeTile {
                        required property var modelData
                        required property int index
                        objectName: "episodeTile" + index
                        card: modelData
                        selected: index === view.chosenIndex
                        autofocus: index === view.chosenIndex
                        onHighlight: view.highlight(index)
                        onTap: view.tap(index)
                        onMenu: view.openMenu(index)
                    }
                }
            }

            Flow {
                visible: root.chosen !== undefined
                width: parent.width
                spacing: 12
                Repeater {
                    model: view.buttons
                    Loader {
                        required property var modelData
                        sourceComponent: modelData.key === "more" ? moreButton
                                       : modelData.filled ? filledButton : outlinedButton
                        property var button: modelData
                    }
                }
            }
        }
    }

    Component {
        id: filledButton
        Kit.FilledButton {
            objectName: "seasonButton-" + parent.button.key
            text: parent.button.label
            iconName: parent.button.icon
            onClicked: view.press(parent.button.key)
        }
    }
    Component {
        id: outlinedButton
        Kit.OutlinedButton {
            objectName: "seasonButton-" + parent.button.key
            text: parent.button.label
            iconName: parent.button.icon
            onClicked: view.press(parent.button.key)
        }
    }
    Component {
        id: moreButton
        Kit.OutlinedButton {
            objectName: "seasonButton-more"
            iconName: "more_horiz"
            ToolTip.visible: hovered
            ToolTip.text: parent.button.label
            onClicked: view.press("more")
        }
    }

    component EpisodeTile: Kit.Pickable {
        id: tile
        property var card
        property bool selected: false
        readonly property bool seen: Watched.marks, Watched.watched(tile.card)
        readonly property real progress: Watched.marks, Watched.progress(tile.card)
        signal highlight()

        radius: 16
        focusScale: 1.04
        hasMenu: true
        onActiveFocusChanged: if (activeFocus) tile.highlight()
        HoverHandler { onHoveredChanged: if (hovered) tile.highlight() }

        Column {
            width: 240
            spacing: 8
            Rectangle {
                width: 240
                height: 240 * 9 / 16
                radius: 14
                color: "transparent"
                border.width: 3
                border.color: tile.selected ? Ov.text : "transparent"
                Behavior on border.color { ColorAnimation { duration: 150 } }
                Item {
                    x: 3; y: 3
                    width: parent.width - 6
                    height: parent.height - 6
                    Kit.NetImage {
                        radius: 11
                        anchors.fill: parent
                        kind: "still"
                        path: tile.card.still !== undefined ? tile.card.still : tile.card.backdrop
                    }
                    Rectangle { anchors.fill: parent; visible: tile.seen; radius: 11; color: Qt.rgba(0, 0, 0, 0.35) }
                    Rectangle {
                        visible: tile.card.episode !== undefined || tile.seen
                        x: parent.width - width - 8; y: 8
                        width: badgeRow.implicitWidth + 12
                        height: 24
                        radius: 7
                        color: tile.seen ? Ov.bulb : Qt.rgba(0, 0, 0, 0.65)
                        Row {
                            id: badgeRow
                            anchors.centerIn: parent
                            spacing: 3
                            Kit.Icon { visible: tile.seen; name: "check"; size: 16; color: Ov.onBulb }
                            Text {
                                visible: tile.card.episode !== undefined
                                text: "E" + tile.card.episode
                                font.family: ThemeText.family
                                font.pixelSize: 13
                                font.weight: Font.ExtraBold
                                color: tile.seen ? Ov.onBulb : "white"
                            }
                        }
                    }
                    Rectangle {
                        visible: tile.progress > 0 && !tile.seen
                        x: 10; y: parent.height - 14
                        width: parent.width - 20
                        height: 4
                        radius: 2
                        color: Qt.rgba(0, 0, 0, 0.54)
                        Rectangle {
                            width: parent.width * Math.min(1, Math.max(0, tile.progress))
                            height: 4; radius: 2; color: Ov.bulb
                        }
                    }
                }
            }
            Text {
                width: 240
                text: tile.card.title
                textFormat: Text.PlainText
                font.family: ThemeText.family
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: tile.selected ? Ov.text : Ov.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
