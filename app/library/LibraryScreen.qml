import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The page of a video or photo library: `library` (a Library) and, for a
// library with a lock, the lock-again action. The header with the count,
// the view picker and the lock button; the chips for titles,
// recommendations and collections; the sort and filter row; the shuffle
// strip of a music-video library; then the titles in the chosen view, with
// the letter bar at their right.
FocusScope {
    id: page
    property var library
    property var lockAgain: null

    readonly property LibraryScreenState pageState: libState
    readonly property bool titlesShown: !libState.showCollections && !libState.showRecommended
    readonly property bool wideWindow: (page.Window.window ? page.Window.window.width : page.width) >= 700

    LibraryScreenState {
        id: libState
        library: page.library
        Component.onCompleted: start()
    }

    Kit.ScreenPad {
        anchors.fill: parent
        leftInset: 16
        topInset: 16
        rightInset: 16
        bottomInset: 0

        Item {
            id: body

            Column {
                id: top
                width: body.width
                spacing: 12

                // Title, count, view picker and the lock button.
                Item {
                    width: top.width
                    height: Math.max(titleRow.height, headerActions.height)

                    Row {
                        id: titleRow
                        anchors.bottom: parent.bottom
                        spacing: 14
                        width: Math.min(implicitWidth, parent.width - headerActions.width - 16)
                        Text {
                            objectName: "pageTitle"
                            text: libState.name.toUpperCase()
                            font: ThemeText.headlineMedium
                            color: Ov.text
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                        Kit.Label {
                            objectName: "libraryCount"
                            anchors.baseline: parent.children[0].baseline
                            visible: libState.total !== null
                            text: (L.language, libState.total, libState.countText())
                        }
                    }
                    Kit.FocusGroup {
                        id: headerActions
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        Row {
                            spacing: 12
                            ViewPicker {
                                visible: page.titlesShown && page.wideWindow
                                pageState: libState
                            }
                            Kit.OutlinedButton {
                                id: lockAgainButton
                                objectName: "lockAgain"
                                visible: page.lockAgain !== null && page.lockAgain !== undefined
                                iconName: "lock"
                                text: L.libraryLockAgain
                                Kit.FocusTip {
                                    text: L.libraryLockAgainTip
                                    shown: lockAgainButton.hovered || lockAgainButton.activeFocus
                                }
                                onClicked: page.lockAgain()
                            }
                        }
                    }
                }

                // The view picker alone on a line in a narrow window.
                Item {
                    width: top.width
                    height: narrowPicker.height
                    visible: page.titlesShown && !page.wideWindow
                    ViewPicker {
                        id: narrowPicker
                        anchors.right: parent.right
                        pageState: libState
                    }
                }

                Kit.FocusGroup {
                    objectName: "libraryChips"
                    visible: libState.collectionCount > 0 || libState.canRecommend
                    Row {
                        spacing: 8
                        Chip {
                            objectName: "chipTitles"
                            text: L.libraryAllTitles
                            selected: page.titlesShown
                            onTap: libState.openTitles(false)
                        }
                        Chip {
                            objectName: "chipRecommended"
                            visible: libState.canRecommend
                            text: L.libraryRecommended
                            selected: libState.showRecommended
                            onTap: libState.openRecommended()
                        }
                        Chip {
                            objectName: "chipCollections"
                            visible: libState.collectionCount > 0
                            text: L.libraryCollections.arg(libState.collectionCount)
                            selected: libState.showCollections
                            onTap: libState.openTitles(true)
                        }
                    }
                }

                FilterRow {
                    width: top.width
                    visible: page.titlesShown
                    pageState: libState
                }

                // The shuffle strip of a music-video library.
                Kit.FocusGroup {
                    objectName: "clipStrip"
                    width: top.width
                    height: 128
                    visible: libState.clips && libState.cellCount > 0
                    ListView {
                        anchors.fill: parent
                        orientation: ListView.Horizontal
                        spacing: 16
                        clip: true
                        keyNavigationEnabled: false
                        currentIndex: -1
                        header: Item {
                            width: shuffleAll.width + 16
                            height: 128
                            Kit.FilledButton {
                                id: shuffleAll
                                objectName: "shuffleAll"
                                anchors.verticalCenter: parent.verticalCenter
                                iconName: "shuffle"
                                text: L.libraryShuffleAll
                                onClicked: libState.playMix("")
                            }
                        }
                        model: libState.artistRows.count >= 2 ? libState.artistRows : null
                        delegate: Kit.Pickable {
                            required property var row
                            objectName: "artistTile"
                            radius: 14
                            focusScale: 1.04
                            onTap: libState.playMix(row.artist)
                            Column {
                                width: 120
                                spacing: 4
                                Item {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 72
                                    height: 72
                                    Kit.NetImage {
                                        radius: 36
                                        anchors.fill: parent
                                        kind: "thumb"
                                        path: row.poster
                                    }
                                }
                                Text {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: row.artist
                                    font: ThemeText.titleSmall
                                    color: Ov.text
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                }
                                Text {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: row.countText
                                    font: ThemeText.bodySmall
                                    color: Ov.muted
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }

                Text {
                    objectName: "libraryError"
                    width: top.width
                    visible: libState.error !== ""
                    text: (L.language, Kit.ErrorText.errorText(libState.error || null))
                    color: Ov.onAir
                    font: ThemeText.bodyMedium
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "libraryEmpty"
                    width: top.width
                    visible: page.titlesShown && libState.total === 0
                    text: (L.language, libState.anyFilter, libState.emptyText())
                    color: Ov.muted
                    font: ThemeText.bodyLarge
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }

            // The recommendation rows.
            Item {
                id: recommended
                anchors.top: top.bottom
                anchors.topMargin: 12
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: libState.showRecommended

                Kit.Spinner {
                    anchors.centerIn: parent
                    visible: libState.sections === null
                }
                Text {
                    objectName: "nothingRecommended"
                    visible: libState.sections !== null && libState.sections.length === 0
                    text: L.libraryNothingRecommended
                    color: Ov.muted
                    font: ThemeText.bodyLarge
                    textFormat: Text.PlainText
                }
                Loader {
                    id: recommendedLoader
                    // Room left of the rows for a focused first tile's
                    // growth and ring (tiles grow by 2 % on each side): the
                    // clip reaches that far out, the rows stay in place.
                    readonly property real ringRoom: 10
                    anchors.fill: parent
                    anchors.leftMargin: -ringRoom
                    active: libState.showRecommended && libState.sections !== null
                            && libState.sections.length > 0
                    sourceComponent: Flickable {
                        id: rows
                        objectName: "recommendedRows"
                        contentHeight: rowColumn.height + 32
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        Column {
                            id: rowColumn
                            x: recommendedLoader.ringRoom
                            width: rows.width - recommendedLoader.ringRoom
                            spacing: 8
                            Repeater {
                                model: libState.sections
                                Kit.MediaRow {
                                    required property var modelData
                                    required property int index
                                    width: rowColumn.width
                                    title: (L.language, libState.sectionTitle(index))
                                    items: modelData.items
                                    tileWidth: libState.tileWidth
                                    autofocusFirst: index === 0
                                    onOpen: (card) => libState.openCard(card)
                                }
                            }
                        }
                    }
                }
            }

            // The titles (or the collections) and the letter bar.
            Item {
                id: titlesArea
                anchors.top: top.bottom
                anchors.topMargin: 12
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: !libState.showRecommended

                readonly property bool letterBarShown: !libState.showCollections && libState.letters.length >= 2

                LibraryTitlesView {
                    id: titlesView
                    objectName: "titlesView"
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    width: parent.width - (titlesArea.letterBarShown ? letterBar.width + 8 : 0)
                    pageState: libState
                    collections: libState.showCollections
                }
                LetterBar {
                    id: letterBar
                    objectName: "letterBar"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 16
                    visible: titlesArea.letterBarShown
                    letters: libState.letters
                    onJump: (index) => libState.jump(index)
                }
            }
        }
    }

    component Chip: Kit.Pickable {
        id: chip
        property string text
        property bool selected: false
        radius: 20
        fill: chip.selected ? Ov.bulb : "transparent"
        Rectangle {
            width: chipText.implicitWidth + 32
            height: 36
            radius: 18
            color: chip.fill
            border.width: 1
            border.color: chip.selected ? Ov.bulb : Ov.lineStrong
            Text {
                id: chipText
                anchors.centerIn: parent
                text: chip.text
                font: ThemeText.labelLarge
                color: chip.selected ? Ov.onBulb : Ov.text
                textFormat: Text.PlainText
            }
        }
    }
}
