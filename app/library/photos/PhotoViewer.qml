import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The full-screen photo viewer, in the video theme: one page per entry,
// swiped or moved with the arrow keys, an overlay with the date, the place,
// the position and the slideshow button, shown or hidden by a tap or the
// Up and Down keys.
Kit.VideoTheme {
    id: viewer

    // What the album page opens it with: albumEntry values, the entry
    // shown first, and whether the slideshow runs at once.
    property var entries: []
    property int startIndex: 0
    property bool slideshow: false
    readonly property PhotoViewerState screenState: viewerState

    PhotoViewerState {
        id: viewerState
        entries: viewer.entries
        startIndex: viewer.startIndex
        slideshow: viewer.slideshow
    }

    Component.onCompleted: {
        viewerState.start()
        pages.positionViewAtIndex(viewerState.index, ListView.Beginning)
        keysNode.requestFocus()
    }

    // The viewer takes the focus once it is shown.
    Kit.FocusNode {
        id: keysNode
        item: keys
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    FocusScope {
        id: keys
        objectName: "photoViewerKeys"
        anchors.fill: parent
        focus: true

        // The viewer's keys; while an overlay button has the focus the OK
        // keys are the button's.
        Keys.onPressed: (event) => {
            if (Kit.RemoteKeys.ok(event.key) && (back.activeFocus || toggle.activeFocus))
                return
            if (viewerState.keyPressed(event.key, event.isAutoRepeat))
                event.accepted = true
        }

        ListView {
            id: pages
            objectName: "photoPages"
            anchors.fill: parent
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            currentIndex: -1
            cacheBuffer: 0
            model: viewerState.count
            // A zoomed-in page keeps its drags.
            interactive: !(pages.itemAtIndex(viewerState.index) && pages.itemAtIndex(viewerState.index).zoomed)

            delegate: PhotoPage {
                required property int index
                objectName: "photoPage" + index
                width: pages.width
                height: pages.height
                source: viewerState.photoSource(index)
                thumbnail: viewerState.thumbnail(index)
            }

            // A swipe that came to rest names the page shown.
            onContentXChanged: {
                if (!move.running && pages.width > 0 && pages.moving)
                    viewerState.setIndex(Math.round(pages.contentX / pages.width))
            }
            onMovementEnded: {
                if (pages.width > 0)
                    viewerState.setIndex(Math.round(pages.contentX / pages.width))
            }
            onWidthChanged: pages.positionViewAtIndex(viewerState.index, ListView.Beginning)

            NumberAnimation {
                id: move
                target: pages
                property: "contentX"
                duration: 300
                easing.type: Easing.OutCubic
            }

            Connections {
                target: viewerState
                // The arrows, the slideshow and the start: move to the page.
                function onIndexChanged() {
                    if (pages.moving || pages.width <= 0)
                        return
                    const to = viewerState.index * pages.width + pages.originX
                    if (Math.abs(pages.contentX - to) < 0.5)
                        return
                    for (let i = 0; i < pages.count; ++i) {
                        const page = pages.itemAtIndex(i)
                        if (page)
                            page.reset()
                    }
                    move.stop()
                    move.to = to
                    move.start()
                }
            }
        }

        TapHandler {
            onTapped: viewerState.toggleOverlay()
            onDoubleTapped: (point) => {
                const page = pages.itemAtIndex(viewerState.index)
                if (page)
                    page.zoomTo(page.zoomed ? 1 : 2.5, point.position.x, point.position.y)
            }
        }

        // The overlay: at the top, over a shade from black at 70 % down to
        // clear.
        Item {
            id: overlay
            objectName: "photoOverlay"
            width: parent.width
            height: 120
            opacity: viewerState.overlayShown ? 1 : 0
            visible: opacity > 0
            enabled: viewerState.overlayShown
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.Linear } }

            onEnabledChanged: {
                if (!enabled && (back.activeFocus || toggle.activeFocus))
                    keys.forceActiveFocus()
            }

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.7) }
                    GradientStop { position: 1; color: "transparent" }
                }
            }

            RoundButton {
                id: back
                objectName: "photoBack"
                x: 16
                y: 16
                flat: true
                focusPolicy: Qt.StrongFocus
                Accessible.name: L.photosBack
                contentItem: Kit.Icon { name: "arrow_back"; color: "white"; size: 26 }
                onClicked: Navigator.pop()
            }

            Column {
                anchors.left: back.right
                anchors.leftMargin: 12
                anchors.right: position.left
                anchors.rightMargin: 16
                y: 22
                spacing: 2

                Text {
                    objectName: "photoHeading"
                    width: parent.width
                    text: L.language, viewerState.heading
                    textFormat: Text.PlainText
                    font: ThemeText.titleMedium
                    color: "white"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "photoPlace"
                    width: parent.width
                    visible: text !== ""
                    text: viewerState.place
                    textFormat: Text.PlainText
                    font: ThemeText.bodyMedium
                    color: Qt.rgba(1, 1, 1, 0.7)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            Text {
                id: position
                objectName: "photoPosition"
                anchors.right: toggle.left
                anchors.rightMargin: 8
                anchors.verticalCenter: back.verticalCenter
                text: viewerState.position
                textFormat: Text.PlainText
                font: ThemeText.bodyMedium
                color: Qt.rgba(1, 1, 1, 0.7)
            }

            RoundButton {
                id: toggle
                objectName: "photoSlideshow"
                anchors.right: parent.right
                anchors.rightMargin: 16
                y: 16
                flat: true
                focusPolicy: Qt.StrongFocus
                Accessible.name: L.photosSlideshow
                contentItem: Kit.Icon {
                    name: viewerState.running ? "pause" : "slideshow"
                    color: "white"
                    size: 26
                }
                onClicked: viewerState.toggleShow()
            }
        }
    }
}
