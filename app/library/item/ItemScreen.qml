import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The page of one library item: a film, an episode, a season, a series or
// any other video. A series shows its header and seasons, and the season
// chosen there within the same page; Back from a season returns to the
// series' overview.
FocusScope {
    id: page
    objectName: "itemScreen"
    // What the opener gives (itemPage): the page's name, the item's id and
    // title, and the card it was opened from.
    property string pageName: "item"
    property string itemId
    property string title
    property var hero
    readonly property alias screen: screen

    readonly property real windowWidth: page.Window.window ? page.Window.window.width : page.width
    readonly property real windowHeight: page.Window.window ? page.Window.window.height : page.height
    // Changes only when the body changes, so a reload keeps the views.
    readonly property string body: screen.body
    readonly property string shownSeason: body === "season" ? screen.season : ""
    // The key of the button that had the focus, so a rebuilt row gives it
    // back.
    property string focusedKey: ""
    // The season opened from the overview, whose tile takes the focus back
    // when the overview shows again.
    property string openedSeason: ""

    ItemScreenState {
        id: screen
        itemId: page.itemId
        hero: page.hero
        windowWidth: page.windowWidth
        Component.onCompleted: screen.start()
    }

    BackGuard.canPop: screen.season === ""
    BackGuard.onBackRequested: screen.closeSeason()

    Kit.FanartScaffold {
        anchors.fill: parent
        fanart: screen.backdrop

        // The series' overview stays (hidden) while one of its seasons
        // shows, so Back finds it as it was left.
        Loader {
            id: mainLoader
            anchors.fill: parent
            visible: page.body !== "season"
            sourceComponent: page.body === "busy" ? busyBody
                           : page.body === "error" ? errorBody
                           : page.body === "show" || page.body === "season" ? showBody
                           : page.body === "item" ? itemBody : null
        }
        Loader {
            id: seasonLoader
            anchors.fill: parent
        }
    }

    onShownSeasonChanged: {
        // Another season builds a fresh view.
        seasonLoader.sourceComponent = null
        if (page.shownSeason !== "") {
            if (page.openedSeason === "")
                page.openedSeason = page.shownSeason
            seasonLoader.sourceComponent = seasonBody
        } else if (page.openedSeason !== "") {
            const overview = mainLoader.item
            if (overview && overview.seasons)
                overview.seasons.focusSeason(page.openedSeason)
            page.openedSeason = ""
        }
    }

    Component {
        id: busyBody
        Item { Kit.Spinner { anchors.centerIn: parent } }
    }
    Component {
        id: errorBody
        Item {
            Text {
                objectName: "itemError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 64, 560)
                horizontalAlignment: Text.AlignHCenter
                text: screen.errorMessage
                textFormat: Text.PlainText
                font: ThemeText.bodyLarge
                color: Ov.muted
                wrapMode: Text.Wrap
            }
            BackButton { x: 20; y: 20; autofocus: true }
        }
    }
    Component {
        id: seasonBody
        SeasonView {
            show: screen.current
            season: screen.seasonCard
            tabs: screen.tabs
            logo: screen.current ? screen.current.logo : undefined
            onSelectTab: (id) => screen.selectSeason(id)
        }
    }

    Component {
        id: showBody
        Flickable {
            id: scroller
            readonly property Item seasons: seasonsRow
            contentWidth: width
            contentHeight: showColumn.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: showColumn
                x: 20
                y: 12
                width: scroller.width - 40
                spacing: 24
                Row {
                    spacing: 14
                    BackButton { objectName: "itemBack" }
                    Text {
                        visible: screen.linkedLabel !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        text: screen.linkedLabel
                        textFormat: Text.PlainText
                        font: ThemeText.bodyMedium
                        color: Ov.muted
                    }
                }
                ShowHeader {
                    objectName: "showHeader"
                    width: parent.width
                    show: screen.current
                    look: screen.showHeader
                    tagline: screen.tagline
                    onAction: (key) => screen.press(key)
                }
                SeasonsRow {
                    id: seasonsRow
                    objectName: "seasonsRow"
                    visible: screen.hasSeasons
                    width: parent.width
                    look: screen.seasonsRow
                    onOpen: (id) => screen.selectSeason(id)
                }
                CastRow { width: parent.width }
                TailRows { x: -4; width: parent.width + 8 }
            }
        }
    }

    Component {
        id: itemBody
        Flickable {
            id: scroller
            contentWidth: width
            contentHeight: itemColumn.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: itemColumn
                x: 32
                width: scroller.width - 64
                spacing: 20

                // The header band: Back at its top, the title block at its
                // bottom.
                Item {
                    width: parent.width
                    height: Math.max(340, Math.min(720, page.windowHeight * 0.62))
                    BackButton { objectName: "itemBack"; y: 20 }
                    Column {
                        anchors.bottom: parent.bottom
                        width: page.windowWidth >= 600 ? parent.width * 0.6 : parent.width
                        spacing: 8
                        Text {
                            objectName: "linkedLabel"
                            visible: screen.linkedLabel !== ""
                            text: screen.linkedLabel
                            textFormat: Text.PlainText
                            font: ThemeText.bodyMedium
                            color: Ov.muted
                        }
                        Text {
                            objectName: "episodeLine"
                            visible: screen.hasEpisodeLine
                            text: screen.episodeLine
                            textFormat: Text.PlainText
                            font: ThemeText.titleMedium
                            color: Ov.bulb
                        }
                        Kit.NetImage {
                            visible: screen.titleAsLogo
                            width: Math.min(parent.width, 420)
                            height: 90
                            kind: "logo"
                            path: screen.current ? screen.current.logo : undefined
                            fit: Image.PreserveAspectFit
                        }
                        Text {
                            objectName: "itemTitle"
                            visible: !screen.titleAsLogo
                            width: parent.width
                            text: screen.current ? screen.current.title.toUpperCase() : ""
                            textFormat: Text.PlainText
                            font: page.windowWidth >= 600 ? ThemeText.displayLarge : ThemeText.displayMedium
                            lineHeight: ThemeText.displayLineHeight
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            color: Ov.text
                        }
                        Text {
                            objectName: "itemFacts"
                            visible: text !== ""
                            width: parent.width
                            text: screen.facts
                            textFormat: Text.PlainText
                            font.family: ThemeText.family
                            font.pixelSize: 15
                            font.weight: Font.Medium
                            color: Ov.muted
                            wrapMode: Text.Wrap
                        }
                    }
                }

                Flow {
                    objectName: "itemButtons"
                    width: parent.width
                    spacing: 12
                    Repeater {
                        model: screen.buttons
                        Loader {
                            required property var modelData
                            property var button: modelData
                            sourceComponent: modelData.style === "filled" ? filledButton
                                           : modelData.style === "outlined" ? outlinedButton : iconButton
                        }
                    }
                }

                Text {
                    visible: screen.tagline !== ""
                    width: parent.width
                    text: screen.tagline
                    textFormat: Text.PlainText
                    font.family: ThemeText.family
                    font.pixelSize: 16
                    font.italic: true
                    color: Ov.muted
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "itemOverview"
                    visible: screen.overview !== ""
                    width: Math.min(parent.width, 760)
                    text: screen.overview
                    textFormat: Text.PlainText
                    font.family: ThemeText.family
                    font.pixelSize: 16
                    lineHeight: 1.45
                    color: Ov.text
                    wrapMode: Text.Wrap
                }
                Flow {
                    objectName: "fileChips"
                    visible: screen.fileChips.length > 0
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: screen.fileChips
                        Rectangle {
                            required property string modelData
                            width: chip.implicitWidth + 20
                            height: chip.implicitHeight + 10
                            radius: 8
                            color: Qt.rgba(Ov.ink.r, Ov.ink.g, Ov.ink.b, 0.5)
                            border.width: 1
                            border.color: Ov.lineStrong
                            Text {
                                id: chip
                                anchors.centerIn: parent
                                text: modelData
                                textFormat: Text.PlainText
                                font.family: "JetBrains Mono"
                                font.pixelSize: 12
                                font.letterSpacing: 0.5
                                color: Ov.text
                            }
                        }
                    }
                }
                CastRow { width: parent.width }
                Kit.MediaRow {
                    objectName: "childrenRow"
                    visible: screen.children.length > 0
                    x: -4
                    width: parent.width + 8
                    title: L.itemEpisodesRow
                    items: screen.children
                    tileWidth: 140
                    onOpen: (card) => screen.openChild(card)
                }
                TailRows { x: -4; width: parent.width + 8 }
            }
        }
    }

    Component {
        id: filledButton
        Kit.FilledButton {
            objectName: "itemButton-" + parent.button.key
            text: parent.button.label
            iconName: parent.button.icon
            Component.onCompleted: page.offerFocus(this, parent.button)
            onActiveFocusChanged: if (activeFocus) page.focusedKey = parent.button.key
            onClicked: screen.press(parent.button.key)
        }
    }
    Component {
        id: outlinedButton
        Kit.OutlinedButton {
            objectName: "itemButton-" + parent.button.key
            text: parent.button.label
            iconName: parent.button.icon
            iconColor: parent.button.accent ? Ov.bulb : Ov.text
            Component.onCompleted: page.offerFocus(this, parent.button)
            onActiveFocusChanged: if (activeFocus) page.focusedKey = parent.button.key
            onClicked: screen.press(parent.button.key)
        }
    }
    Component {
        id: iconButton
        Kit.OutlinedButton {
            objectName: "itemButton-" + parent.button.key
            iconName: parent.button.icon
            iconColor: parent.button.accent ? Ov.bulb : Ov.text
            implicitWidth: 52
            leftPadding: 14
            rightPadding: 14
            HoverHandler { id: iconHover }
            ToolTip.visible: iconHover.hovered
            ToolTip.text: parent.button.label
            Accessible.name: parent.button.label
            Component.onCompleted: page.offerFocus(this, parent.button)
            onActiveFocusChanged: if (activeFocus) page.focusedKey = parent.button.key
            onClicked: screen.press(parent.button.key)
        }
    }

    // A button made anew takes the focus when it had it before the row was
    // rebuilt, or when it is the row's first focus and nothing has one.
    function offerFocus(item, button) {
        if (page.focusedKey !== "" ? page.focusedKey === button.key : button.focus)
            item.forceActiveFocus()
    }

    component CastRow: Column {
        visible: screen.cast.length > 0
        spacing: 10
        Text {
            text: L.cast.toUpperCase()
            font: ThemeText.titleLarge
            color: Ov.text
        }
        Kit.RowArrows {
            width: parent.width
            height: 176
            ListView {
                objectName: "castRow"
                width: parent.width
                height: 176
                orientation: ListView.Horizontal
                spacing: 8
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: false
                currentIndex: -1
                model: screen.cast
                delegate: CastTile {
                    required property var modelData
                    required property int index
                    objectName: "castTile" + index
                    member: modelData
                    onTap: screen.openCast(index)
                }
            }
        }
    }

    component CastTile: Kit.Pickable {
        id: castTile
        property var member
        radius: 18
        focusScale: 1.04
        Column {
            width: 118
            padding: 4
            spacing: 8
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 84; height: 84; radius: 42
                color: Ov.raised
                Item {
                    visible: castTile.member.profile !== undefined
                    anchors.fill: parent
                    Kit.NetImage { anchors.fill: parent; kind: "thumb"; path: castTile.member.profile; radius: 42 }
                }
                Kit.Icon {
                    visible: castTile.member.profile === undefined
                    anchors.centerIn: parent
                    name: "person"; size: 40; color: Ov.lineStrong
                }
            }
            Text {
                width: 110
                text: castTile.member.name
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.family: ThemeText.family; font.pixelSize: 13; font.weight: Font.DemiBold
                lineHeight: 1.2
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Ov.text
            }
            Text {
                visible: castTile.member.character !== undefined
                width: 110
                text: castTile.member.character !== undefined ? castTile.member.character : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.family: ThemeText.family; font.pixelSize: 12
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Ov.subtle
            }
        }
    }

    component TailRows: Column {
        spacing: 24
        Repeater {
            model: screen.tailRows
            Kit.MediaRow {
                required property var modelData
                objectName: "tailRow-" + modelData.kind
                width: parent.width
                title: modelData.title
                items: modelData.items
                tileWidth: 140
                onOpen: (card) => modelData.kind === "extras" ? screen.openExtra(card) : screen.openCard(card)
            }
        }
    }
}
