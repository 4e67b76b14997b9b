import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The page of one audiobook (`itemId`): cover, title, author, narrator and
// facts, the progress and what is left, Play/Resume/Pause, Start over and
// the finished mark, the overview, the chapters (the one playing marked)
// and more books by the author. It follows the listen player live.
FocusScope {
    id: page
    objectName: "bookScreen"

    property string itemId
    property string title
    property string pageName
    property var hero

    readonly property bool wide: page.width > 760
    readonly property real side: page.wide ? 44 : 16

    BookScreenState {
        id: book
        itemId: page.itemId
    }

    Component.onCompleted: Qt.callLater(book.load)

    Kit.FocusNode {
        id: mainFocus
        item: list.headerItem ? list.headerItem.mainButton : null
    }
    Connections {
        target: book
        function onDetailChanged() {
            if (!list.focusGiven) {
                list.focusGiven = true
                mainFocus.requestFocus()
            }
        }
    }

    MusicFrame {
        anchors.fill: parent

        Kit.Spinner {
            anchors.centerIn: parent
            visible: !book.loaded && book.error === ""
        }
        Text {
            objectName: "bookError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 560)
            visible: !book.loaded && book.error !== ""
            text: book.errorMessage
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: ThemeText.bodyLarge
            color: Ov.text
        }

        // One list: the head and the overview as its header, a row per
        // chapter (made only in or near view), more by the author below.
        ListView {
            id: list
            objectName: "bookScroller"
            property bool focusGiven: false
            x: page.side
            width: Math.max(0, parent.width - 2 * page.side)
            height: parent.height
            visible: book.loaded
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            currentIndex: -1
            cacheBuffer: 400
            model: book.chapters
            ScrollBar.vertical: ScrollBar {}

            header: Column {
                id: body
                property alias mainButton: mainButton
                width: list.width
                topPadding: 20
                spacing: 0

                Kit.IconButton {
                    objectName: "bookBack"
                    iconName: "arrow_back"
                    text: L.back
                    tonal: true
                    onClicked: Navigator.pop()
                }
                Item { width: 1; height: 16 }

                // The cover, and beside it (wide, aligned to its bottom) or
                // below it the text column.
                Item {
                    width: parent.width
                    height: page.wide ? Math.max(cover.height, about.height) : cover.height + 16 + about.height

                    Kit.NetImage {
                        id: cover
                        placeholderIcon: "headphones"
                        y: page.wide ? parent.height - height : 0
                        width: 240
                        height: 240
                        radius: 14
                        kind: "poster"
                        path: book.book ? book.book.poster : undefined
                    }

                    Column {
                        id: about
                        x: page.wide ? cover.width + 28 : 0
                        y: page.wide ? parent.height - height : cover.height + 16
                        width: parent.width - x
                        spacing: 6

                        Text {
                            text: L.bookKicker.toUpperCase()
                            textFormat: Text.PlainText
                            font.family: ThemeText.labelLarge.family
                            font.pixelSize: ThemeText.labelLarge.pixelSize
                            font.weight: Font.DemiBold
                            font.letterSpacing: 1.5
                            color: Ov.bulb
                        }
                        Text {
                            objectName: "bookTitle"
                            width: parent.width
                            text: book.book ? book.book.title : ""
                            textFormat: Text.PlainText
                            font: ThemeText.displayMedium
                            lineHeight: ThemeText.displayLineHeight
                            wrapMode: Text.Wrap
                            color: Ov.text
                        }
                        Text {
                            objectName: "bookAuthor"
                            width: parent.width
                            visible: book.book !== undefined && book.book.author !== undefined
                            text: visible ? book.book.author : ""
                            textFormat: Text.PlainText
                            font: ThemeText.titleMedium
                            color: Ov.text
                            wrapMode: Text.Wrap
                        }
                        Text {
                            objectName: "bookNarrator"
                            width: parent.width
                            visible: book.book !== undefined && book.book.narrator !== undefined
                            text: visible ? L.bookReadBy.arg(book.book.narrator) : ""
                            textFormat: Text.PlainText
                            font: ThemeText.bodyMedium
                            color: Ov.muted
                            wrapMode: Text.Wrap
                        }
                        Text {
                            objectName: "bookFacts"
                            width: parent.width
                            text: book.facts
                            textFormat: Text.PlainText
                            font: ThemeText.bodyMedium
                            color: Ov.muted
                            wrapMode: Text.Wrap
                        }
                        Column {
                            visible: book.progressShown
                            spacing: 4
                            topPadding: 4
                            Rectangle {
                                objectName: "bookProgressLine"
                                width: 320
                                height: 4
                                radius: 2
                                color: Ov.line
                                Rectangle {
                                    width: parent.width * book.progress
                                    height: parent.height
                                    radius: 2
                                    color: Ov.bulb
                                }
                            }
                            Text {
                                objectName: "bookLeft"
                                text: book.leftText
                                textFormat: Text.PlainText
                                font: ThemeText.bodySmall
                                color: Ov.muted
                            }
                        }
                        Text {
                            objectName: "bookFinishedLine"
                            visible: book.finishedShown
                            text: L.bookFinished
                            textFormat: Text.PlainText
                            font.family: ThemeText.bodyMedium.family
                            font.pixelSize: ThemeText.bodyMedium.pixelSize
                            font.bold: true
                            color: Ov.bulb
                        }
                        Item { width: 1; height: 6 }
                        Flow {
                            width: parent.width
                            spacing: 10
                            Kit.FilledButton {
                                id: mainButton
                                objectName: "bookMain"
                                iconName: book.mainIcon
                                iconBusy: book.buffering
                                text: book.mainText
                                onClicked: book.play()
                            }
                            Kit.OutlinedButton {
                                objectName: "bookStartOver"
                                visible: book.started
                                iconName: "replay"
                                text: L.bookStartOver
                                onClicked: book.startOver()
                            }
                            Kit.OutlinedButton {
                                objectName: "bookMark"
                                iconName: book.markIcon
                                text: book.markText
                                onClicked: book.toggleFinished()
                            }
                        }
                    }
                }

                Item { width: 1; height: 24; visible: overviewText.visible }
                Text {
                    id: overviewText
                    objectName: "bookOverview"
                    width: Math.min(parent.width, 820)
                    visible: book.overview !== ""
                    text: book.overview
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: ThemeText.family
                    font.pixelSize: 15
                    lineHeight: 1.5
                    color: Ov.text
                }

                Column {
                    objectName: "bookChapters"
                    width: parent.width
                    visible: book.chapters.count > 0
                    topPadding: 28

                    Text {
                        text: L.bookChapters.toUpperCase()
                        textFormat: Text.PlainText
                        font: ThemeText.titleLarge
                        color: Ov.text
                        bottomPadding: 8
                    }
                }
            }

            delegate: Kit.Pickable {
                id: chapterRow
                required property int index
                required property int number
                required property string title
                required property string lengthText
                required property bool current
                objectName: "bookChapter-" + index
                width: list.width
                radius: 10
                onTap: book.playChapter(index)
                Item {
                    width: chapterRow.width - 6
                    height: 44
                    Item {
                        x: 8
                        width: 28
                        height: parent.height
                        Kit.Icon {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: chapterRow.current
                            name: "equalizer"
                            size: 20
                            color: Ov.bulb
                        }
                        Text {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !chapterRow.current
                            text: chapterRow.number
                            font: ThemeText.bodyMedium
                            color: Ov.muted
                        }
                    }
                    Text {
                        x: 8 + 28 + 16
                        width: parent.width - x - length.width - 24
                        anchors.verticalCenter: parent.verticalCenter
                        text: chapterRow.title
                        textFormat: Text.PlainText
                        font: ThemeText.bodyLarge
                        color: chapterRow.current ? Ov.bulb : Ov.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        id: length
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: chapterRow.lengthText
                        font: ThemeText.bodyMedium
                        color: Ov.muted
                    }
                }
            }

            footer: Column {
                width: list.width
                bottomPadding: 96
                BookRow {
                    objectName: "bookMore"
                    width: parent.width
                    visible: book.more.length > 0
                    topPadding: 28
                    title: book.book && book.book.author !== undefined ? L.bookMoreBy.arg(book.book.author) : ""
                    books: book.more
                }
            }
        }
    }
}
