import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The home page: the stored copy of this server's home at once, then the
// server's answer: the hero, the year-review entry, the rows of the
// server's home and one row of new titles per linked server. Pulling the
// list down past its top loads it again.
FocusScope {
    id: page
    objectName: "homeScreen"

    readonly property alias homeState: home
    readonly property alias list: list
    // How far the list must be pulled past its top to load again.
    readonly property real pullThreshold: 80
    readonly property real pull: list.visible ? Math.max(0, -list.verticalOvershoot) : 0
    // The content's initial focus was given.
    property bool focusPlaced: false
    // Without a hero the first tile of the first row takes it.
    property bool firstTileFocus: false

    HomeScreenState {
        id: home
        onDataChanged: Qt.callLater(page.placeFocus)
    }

    Component.onCompleted: placeFocus()

    // The page's initial focus is taken while the focus is nowhere else
    // (or only on the shell's stand-in for it), never from an element the
    // user went to.
    // Never while a page pushed over it is on top.
    function mayTakeFocus() {
        return page.onTop() && Kit.FocusNavigator.mayPlaceFocus(page)
    }
    function onTop() {
        const top = Navigator.view ? Navigator.view.currentItem : null
        if (!top)
            return true
        for (let p = page; p; p = p.parent) {
            if (p === top)
                return true
        }
        return false
    }

    // With a hero its "Play" button takes the initial focus; without one
    // the first tile of the first row does (MediaRow's autofocusFirst).
    // While the focus may not be taken yet (it stands on the screen
    // before), it is tried again when the shell's stand-in takes it.
    function placeFocus() {
        if (page.focusPlaced || !home.hasData || !list.headerItem || !page.mayTakeFocus())
            return
        page.focusPlaced = true
        if (home.hasHero) {
            list.headerItem.hero.playButton.forceActiveFocus()
        } else if (page.firstTileFocus) {
            // Placed once before: the first row's tile takes it again.
            const first = list.itemAtIndex(0)
            if (first && !first.linked)
                first.mediaRow.focusFirst()
        } else {
            page.firstTileFocus = true
        }
    }

    // The page's own focus comes: the shell's stand-in took the focus, or
    // the screen-time block above went.
    function takeInitialFocus() {
        page.placeFocus()
        if (problem.visible && page.mayTakeFocus())
            problem.retryButton.forceActiveFocus()
    }
    Connections {
        target: Kit.FocusNavigator
        function onStandInChanged() {
            if (Kit.FocusNavigator.standIn && Kit.FocusNavigator.standIn.hasFocus)
                page.takeInitialFocus()
        }
    }
    // A page pushed over it went: it may be on top again.
    Connections {
        target: Navigator
        function onDepthChanged() { Qt.callLater(page.takeInitialFocus) }
    }
    Connections {
        target: Kit.FocusNavigator.standIn
        function onHasFocusChanged() {
            if (Kit.FocusNavigator.standIn.hasFocus)
                page.takeInitialFocus()
        }
    }
    // The screen-time block disables everything below it and takes the
    // focus away (the user's keys there end the stand-in); once it goes,
    // the initial focus comes again as on arrival.
    onEnabledChanged: {
        if (!page.enabled)
            page.focusPlaced = false
        else
            Qt.callLater(page.takeInitialFocus)
    }

    HomeProblem {
        id: problem
        objectName: "homeProblem"
        anchors.fill: parent
        visible: !home.hasData && home.error !== ""
        message: (L.language, Kit.ErrorText.errorText(home.error))
        onRetry: home.reload()
        onVisibleChanged: {
            if (visible && page.mayTakeFocus())
                problem.retryButton.forceActiveFocus()
        }
    }

    Kit.Spinner {
        objectName: "homeSpinner"
        anchors.centerIn: parent
        visible: !home.hasData && home.error === ""
        size: 36
    }

    ListView {
        id: list
        objectName: "homeList"
        anchors.fill: parent
        visible: home.hasData
        focus: home.hasData
        model: home.rows
        boundsBehavior: Flickable.DragOverBounds
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        currentIndex: -1
        // A home has a few rows. The first frame holds the rows in sight;
        // the rest are made right after it and kept, so a move of the focus
        // always finds the next row and a row's pictures load while it is
        // still out of sight.
        property bool allRows: false
        displayMarginBeginning: list.allRows ? 100000 : 0
        displayMarginEnd: list.allRows ? 100000 : 0
        Connections {
            target: list.Window.window
            enabled: !list.allRows && list.visible
            function onFrameSwapped() { list.allRows = true }
        }

        // How far the list stands from its top, as of its last move. The
        // header grows when the hero or the year-review entry comes; a list
        // at its top stays there (the view would keep the first row in
        // place and so scroll the hero away).
        property real topOffset: 0
        onContentYChanged: list.topOffset = list.contentY - list.originY
        onOriginYChanged: {
            if (list.topOffset < 1 && !list.dragging)
                list.contentY = list.originY
            list.topOffset = list.contentY - list.originY
        }

        // The header (with the hero's "Play" button) is made when the list
        // first lays out, which may come after the data.
        onHeaderItemChanged: Qt.callLater(page.placeFocus)

        onDragEnded: {
            if (page.pull >= page.pullThreshold && !home.refreshing)
                home.refresh()
        }

        header: Column {
            id: top
            width: list.width
            readonly property alias hero: heroBanner

            HomeHero {
                id: heroBanner
                objectName: "homeHero"
                width: top.width
                height: visible ? home.heroHeight(width) : 0
                visible: home.hasHero
                card: home.hero
                facts: home.heroFacts
                onOpenCard: home.openHero(heroBanner)
            }
            Item {
                width: top.width
                height: visible ? yearButton.height + 16 + 4 : 0
                visible: home.year !== undefined
                Kit.FilledButton {
                    id: yearButton
                    objectName: "homeYear"
                    x: 16
                    y: 16
                    text: home.year !== undefined ? L.homeYearInReview.arg(home.year) : ""
                    iconName: "auto_awesome"
                    onClicked: home.openYear(yearButton)
                }
            }
            Item {
                width: top.width
                height: visible ? nothing.implicitHeight + 96 : 0
                visible: home.empty
                Text {
                    id: nothing
                    objectName: "homeNothing"
                    x: 48
                    y: 48
                    width: parent.width - 96
                    text: L.homeNothing
                    textFormat: Text.PlainText
                    font: ThemeText.bodyLarge
                    color: Ov.muted
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }

        delegate: Item {
            id: rowItem
            required property int index
            required property string title
            required property var items
            required property bool linked
            required property string serverName
            required property var scope

            objectName: "homeRow" + index
            readonly property alias mediaRow: row
            width: list.width
            height: row.height + 12
            // A linked server's row, and every page opened from it, talks
            // to that server.
            ApiScope.scope: rowItem.scope

            Kit.MediaRow {
                id: row
                x: 16
                y: 6
                width: parent.width - 16
                title: rowItem.title
                items: rowItem.items
                tileWidth: 140
                autofocusFirst: rowItem.index === 0 && !rowItem.linked && page.firstTileFocus
                action: rowItem.linked ? serverButton : null
                onOpen: (card) => home.open(card, row)
            }
            Kit.TextButton {
                id: serverButton
                objectName: "homeServerButton"
                visible: rowItem.linked
                text: L.homeEverythingFrom.arg(rowItem.serverName)
                // The server's page makes its own scope: it is pushed from
                // the page, outside the row's.
                onClicked: home.openLinkedServer(rowItem.index, page)
            }
        }

        footer: Item {
            width: list.width
            height: 32
        }
    }

    // The pull gesture: a spinner that comes down with the pull and turns
    // while the home loads again.
    Rectangle {
        objectName: "homePull"
        visible: home.refreshing || page.pull > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: home.refreshing ? 16 : Math.min(page.pull, 2 * page.pullThreshold) / 2 - height / 2
        width: 40
        height: 40
        radius: 20
        color: Ov.raised
        opacity: home.refreshing ? 1 : Math.min(1, page.pull / page.pullThreshold)

        Kit.Spinner {
            anchors.centerIn: parent
            size: 24
            stroke: 2.5
        }
    }
}
