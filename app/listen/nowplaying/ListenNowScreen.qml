import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The listen player's full page: artwork, titles, the current chapter, the
// seek bar, transport, speed and sleep chips, and the chapter list (beside
// the player in a wide window, below it in a narrow one). Without an item
// only a back button stands in its centre. It opens with the focus on play
// or pause (on the lone back button without an item).
FocusScope {
    id: page
    objectName: "listenNowScreen"
    readonly property ListenNowState listen: listenState
    readonly property bool besides: listenState.hasChapters && width > 900

    ListenNowState {
        id: listenState
    }
    Component.onCompleted: (listenState.hasItem ? playFocus : loneFocus).requestFocus()

    Kit.FocusNode {
        id: playFocus
        item: playButton
    }
    Kit.FocusNode {
        id: loneFocus
        item: loneBack
    }

    Rectangle {
        anchors.fill: parent
        color: Ov.ink
    }

    Kit.IconButton {
        id: loneBack
        objectName: "listenLoneBack"
        anchors.centerIn: parent
        visible: !listenState.hasItem
        iconName: "arrow_back"
        text: L.back
        onClicked: Navigator.pop()
        // After a stop the page keeps the focus on what is left of it.
        onVisibleChanged: if (visible) loneFocus.requestFocus()
    }

    Item {
        anchors.fill: parent
        visible: listenState.hasItem

        Kit.IconButton {
            id: topBack
            objectName: "listenBack"
            x: 16
            y: 16
            iconName: "arrow_back"
            text: L.back
            onClicked: Navigator.pop()
        }
        Kit.TextButton {
            objectName: "listenItemPage"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: topBack.verticalCenter
            visible: listenState.isBook || listenState.hasPodcast
            text: listenState.isBook ? L.listenAudiobook : L.listenGoToPodcast
            onClicked: listenState.openItemPage()
        }

        Flickable {
            id: scroller
            anchors.fill: parent
            anchors.topMargin: 72
            anchors.rightMargin: page.besides ? 420 : 0
            contentWidth: width
            contentHeight: body.height + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: body
                width: scroller.width
                spacing: 0

                Column {
                    id: player
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width - 32, 460)

                    Kit.NetImage {
                        placeholderIcon: listenState.isBook ? "headphones" : "podcasts"
                        anchors.horizontalCenter: parent.horizontalCenter
                        kind: "poster"
                        path: listenState.poster
                        width: 300
                        height: 300
                        radius: 16
                    }
                    Item { width: 1; height: 20 }
                    Text {
                        objectName: "listenTitle"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: listenState.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: ThemeText.headlineSmall
                        color: Ov.text
                    }
                    Text {
                        objectName: "listenSubtitle"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: listenState.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: ThemeText.bodyMedium
                        color: Ov.muted
                    }
                    Text {
                        objectName: "listenChapterLine"
                        width: parent.width
                        visible: listenState.chapterLine !== ""
                        horizontalAlignment: Text.AlignHCenter
                        text: listenState.chapterLine
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: ThemeText.titleSmall
                        color: Ov.bulb
                    }
                    Item { width: 1; height: 12 }
                    Row {
                        width: parent.width
                        spacing: 8
                        Text {
                            id: at
                            anchors.verticalCenter: parent.verticalCenter
                            text: listenState.positionText
                            font.family: ThemeText.monoFamily
                            color: Ov.muted
                        }
                        Kit.RemoteSlider {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - at.width - left.width - 16
                            Kit.FocusSlider {
                                id: slider
                                objectName: "listenSlider"
                                readonly property bool known: listenState.duration > 0
                                from: 0
                                to: known ? listenState.duration : 1
                                enabled: known
                                value: known ? Math.max(0, Math.min(listenState.position, listenState.duration)) : 0
                                // Only the user's moves seek; the player's
                                // position reports move the value alone.
                                onMoved: listenState.seek(value)
                            }
                        }
                        Text {
                            id: left
                            anchors.verticalCenter: parent.verticalCenter
                            text: listenState.remainingText
                            font.family: ThemeText.monoFamily
                            color: Ov.muted
                        }
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 12
                        Kit.IconButton {
                            objectName: "listenPreviousChapter"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: listenState.hasChapters
                            iconName: "skip_previous"
                            text: L.listenPreviousChapter
                            onClicked: listenState.previousChapter()
                        }
                        Kit.IconButton {
                            objectName: "listenBack15"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 56
                            height: 56
                            iconName: "replay"
                            text: L.listenBack15
                            onClicked: listenState.skip(-15)
                        }
                        Kit.IconButton {
                            id: playButton
                            objectName: "listenPlayPause"
                            width: 72
                            height: 72
                            tonal: true
                            iconName: listenState.buffering || !listenState.playing ? "play_arrow" : "pause"
                            iconColor: listenState.buffering ? "transparent" : Ov.text
                            onClicked: listenState.toggle()
                            // While the stream waits for data it shows that,
                            // not Pause over a position that stands still.
                            Kit.Spinner {
                                objectName: "listenBuffering"
                                anchors.centerIn: parent
                                visible: listenState.buffering
                                size: 36
                            }
                        }
                        Kit.IconButton {
                            objectName: "listenForward30"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 56
                            height: 56
                            iconName: "forward_30"
                            text: L.listenForward30
                            onClicked: listenState.skip(30)
                        }
                        Kit.IconButton {
                            objectName: "listenNextChapter"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: listenState.hasChapters
                            iconName: "skip_next"
                            text: L.listenNextChapter
                            onClicked: listenState.nextChapter()
                        }
                    }
                    Item { width: 1; height: 8 }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 12
                        Kit.Chip {
                            id: speedChip
                            objectName: "listenSpeedChip"
                            iconName: "speed"
                            text: listenState.speedLabel
                            Kit.FocusTip {
                                parent: speedChip
                                text: L.listenPlaybackSpeed
                                shown: speedChip.hovered || speedChip.activeFocus
                            }
                            onTap: listenState.chooseSpeed()
                        }
                        Kit.Chip {
                            id: sleepChip
                            objectName: "listenSleepChip"
                            iconName: "bedtime"
                            iconColor: listenState.sleepSet ? Ov.bulb : Ov.muted
                            text: listenState.sleepLabel
                            Kit.FocusTip {
                                parent: sleepChip
                                text: L.listenSleepTimer
                                shown: sleepChip.hovered || sleepChip.activeFocus
                            }
                            onTap: listenState.chooseSleep()
                        }
                    }
                }
                Item {
                    width: 1
                    height: 16
                    visible: listenState.hasChapters && !page.besides
                }
                Loader {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width - 32, 420)
                    height: 420
                    active: listenState.hasChapters && !page.besides
                    visible: active
                    sourceComponent: chapterList
                }
            }
        }
        Loader {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.topMargin: 72
            width: 420
            active: page.besides
            visible: active
            sourceComponent: chapterList
        }
    }

    Component {
        id: chapterList
        Column {
            spacing: 4
            Kit.Label {
                id: heading
                text: L.listenChapters.toUpperCase()
                color: Ov.muted
            }
            ListView {
                objectName: "listenChapterList"
                width: parent.width
                height: parent.height - heading.height - 4
                clip: true
                model: listenState.chapters
                delegate: Kit.Pickable {
                    id: chapterRow
                    required property int index
                    required property int number
                    required property string title
                    required property double start
                    required property string startText
                    required property bool current
                    objectName: "listenChapter-" + index
                    width: ListView.view.width
                    height: 48
                    radius: 8
                    onTap: listenState.seek(chapterRow.start)
                    Row {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        spacing: 12
                        Item {
                            width: 28
                            height: parent.height
                            Kit.Icon {
                                anchors.centerIn: parent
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
                                color: Ov.muted
                                font: ThemeText.bodyMedium
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 28 - startLabel.width - 24
                            text: chapterRow.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: ThemeText.bodyMedium
                            color: chapterRow.current ? Ov.bulb : Ov.text
                        }
                        Text {
                            id: startLabel
                            anchors.verticalCenter: parent.verticalCenter
                            text: chapterRow.startText
                            font.family: ThemeText.monoFamily
                            color: Ov.muted
                        }
                    }
                }
            }
        }
    }
}
