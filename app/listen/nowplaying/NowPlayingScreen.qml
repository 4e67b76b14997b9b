import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The music player's page: the current track's cover, title and byline,
// the seek row, the transport buttons with shuffle and repeat, and the
// queue. Wide windows put the queue in a column of its own at the right.
// Without a current track (the music stopped) only a back button stands.
FocusScope {
    id: page
    objectName: "nowPlayingScreen"

    readonly property bool wide: page.width > 900

    MusicControls {
        id: music
    }

    Component.onCompleted: (music.hasTrack ? toggleFocus : loneFocus).requestFocus()

    Kit.FocusNode {
        id: toggleFocus
        item: loader.item ? loader.item.toggleButton : null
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
        objectName: "nowPlayingLoneBack"
        anchors.centerIn: parent
        visible: !music.hasTrack
        iconName: "arrow_back"
        text: L.back
        tonal: true
        onClicked: Navigator.pop()
        onVisibleChanged: if (visible) loneFocus.requestFocus()
    }

    Loader {
        id: loader
        anchors.fill: parent
        active: music.hasTrack
        sourceComponent: page.wide ? wideLayout : narrowLayout
    }

    // The cover, texts, seek row and buttons.
    component PlayerColumn: Column {
        id: column
        property alias toggleButton: toggle
        spacing: 12

        Kit.NetImage {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 320
            height: 320
            radius: 16
            kind: "poster"
            path: music.poster
        }
        Text {
            objectName: "nowPlayingTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: music.title
            textFormat: Text.PlainText
            font: ThemeText.headlineSmall
            color: Ov.text
            elide: Text.ElideRight
        }
        Text {
            objectName: "nowPlayingByline"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: music.byline
            textFormat: Text.PlainText
            font: ThemeText.bodyMedium
            color: Ov.subtle
            elide: Text.ElideRight
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 420
            spacing: 10
            Text {
                objectName: "nowPlayingPosition"
                anchors.verticalCenter: parent.verticalCenter
                width: 48
                horizontalAlignment: Text.AlignRight
                text: music.positionText
                textFormat: Text.PlainText
                font: ThemeText.bodySmall
                color: Ov.subtle
            }
            Kit.RemoteSlider {
                objectName: "nowPlayingSeek"
                width: 420 - 2 * 58
                Kit.FocusSlider {
                    objectName: "nowPlayingSlider"
                    from: 0
                    to: music.sliderTo
                    value: music.sliderValue
                    enabled: music.sliderEnabled
                    stepSize: 10
                    // The user's moves only: the position reports that
                    // move the value do not seek.
                    onMoved: music.seek(value)
                }
            }
            Text {
                objectName: "nowPlayingDuration"
                anchors.verticalCenter: parent.verticalCenter
                width: 48
                text: music.durationText
                textFormat: Text.PlainText
                font: ThemeText.bodySmall
                color: Ov.subtle
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            Kit.IconButton {
                objectName: "nowPlayingShuffle"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "shuffle"
                text: L.musicShuffle
                onClicked: music.shuffle()
            }
            Kit.IconButton {
                objectName: "nowPlayingPrevious"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "skip_previous"
                text: L.musicPrevious
                onClicked: music.previous()
            }
            Kit.FilledButton {
                id: toggle
                objectName: "nowPlayingToggle"
                anchors.verticalCenter: parent.verticalCenter
                width: 72
                height: 72
                leftPadding: 0
                rightPadding: 0
                // Waiting for data: loading, not a Pause over a frozen
                // position.
                iconName: music.buffering ? "" : music.playing ? "pause" : "play_arrow"
                Accessible.name: music.playing ? L.musicPause : L.musicPlay
                onClicked: music.toggle()
                Kit.Spinner {
                    objectName: "nowPlayingBuffering"
                    anchors.centerIn: parent
                    size: 24
                    stroke: 2.5
                    color: Ov.onBulb
                    visible: music.buffering
                }
            }
            Kit.IconButton {
                objectName: "nowPlayingNext"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "skip_next"
                text: L.musicNext
                onClicked: music.next()
            }
            Kit.IconButton {
                objectName: "nowPlayingRepeat"
                anchors.verticalCenter: parent.verticalCenter
                iconName: music.repeat === 2 ? "repeat_one" : "repeat"
                iconColor: music.repeat === 0 ? Ov.text : Ov.bulb
                text: L.musicRepeat
                onClicked: music.cycleRepeat()
            }
        }
    }

    // The queue: numbered by place, the current track's rows marked.
    component QueueList: ListView {
        id: queue
        objectName: "nowPlayingQueue"
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        currentIndex: -1
        cacheBuffer: 200
        model: music.queue
        header: Text {
            width: queue.width
            bottomPadding: 8
            text: L.musicQueue.toUpperCase()
            textFormat: Text.PlainText
            font: ThemeText.titleMedium
            color: Ov.text
        }
        delegate: TrackTile {
            objectName: "queueRow-" + index
            width: queue.width
            track: model.track
            number: String(index + 1)
            current: model.current
            controls: music
            onTap: music.jump(index)
        }
    }

    Component {
        id: wideLayout
        Item {
            property alias toggleButton: player.toggleButton
            Kit.IconButton {
                objectName: "nowPlayingBack"
                x: 24
                y: 20
                iconName: "arrow_back"
                text: L.back
                tonal: true
                onClicked: Navigator.pop()
            }
            Flickable {
                x: 0
                y: 80
                width: parent.width - 440 - 48
                height: parent.height - 80
                contentHeight: player.height + 40
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                PlayerColumn {
                    id: player
                    x: 24
                    y: Math.max(0, (parent.parent.height - height) / 2 - 40)
                    width: parent.width - 48
                }
            }
            QueueList {
                x: parent.width - 440 - 24
                y: 80
                width: 440
                height: parent.height - 100
            }
        }
    }

    Component {
        id: narrowLayout
        Flickable {
            id: scroller
            property alias toggleButton: player.toggleButton
            contentHeight: body.height + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: body
                x: 16
                y: 20
                width: scroller.width - 32
                spacing: 16
                Kit.IconButton {
                    objectName: "nowPlayingBack"
                    iconName: "arrow_back"
                    text: L.back
                    tonal: true
                    onClicked: Navigator.pop()
                }
                PlayerColumn {
                    id: player
                    width: parent.width
                }
                QueueList {
                    width: parent.width
                    height: 400
                }
            }
        }
    }
}
