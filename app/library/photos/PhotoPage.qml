import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// One page of the photo viewer: the entry's full photo, fitted and
// centred, in a zoom view (pinch, wheel, or a double click; dragged around
// while zoomed in). When the photo cannot be loaded the page shows the
// entry's thumbnail instead; the thumbnail also stands while the photo
// loads.
Flickable {
    id: zoom

    // The full photo's image source ("" when none) and the thumbnail path.
    property string source
    property var thumbnail
    property real zoomFactor: 1
    readonly property real maxZoom: 5
    readonly property bool zoomed: zoom.zoomFactor > 1.001
    readonly property bool photoFailed: photo.status === Image.Error || zoom.source === ""
    readonly property bool thumbnailShown: photo.status !== Image.Ready

    clip: true
    contentWidth: zoom.width * zoom.zoomFactor
    contentHeight: zoom.height * zoom.zoomFactor
    // Not zoomed in, a drag belongs to the pages.
    interactive: zoom.zoomed
    boundsBehavior: Flickable.StopAtBounds

    // Zooms to `factor` keeping the point (x, y) of the view in place.
    function zoomTo(factor, x, y) {
        const next = Math.max(1, Math.min(zoom.maxZoom, factor))
        const ratio = next / zoom.zoomFactor
        const px = zoom.contentX + x
        const py = zoom.contentY + y
        zoom.zoomFactor = next
        zoom.contentX = Math.max(0, Math.min(zoom.contentWidth - zoom.width, px * ratio - x))
        zoom.contentY = Math.max(0, Math.min(zoom.contentHeight - zoom.height, py * ratio - y))
    }
    function reset() {
        zoom.zoomFactor = 1
        zoom.contentX = 0
        zoom.contentY = 0
    }

    Item {
        width: zoom.contentWidth
        height: zoom.contentHeight

        Image {
            id: photo
            objectName: "fullPhoto"
            anchors.fill: parent
            source: zoom.source
            visible: !zoom.photoFailed
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            smooth: true
            mipmap: true
        }

        Kit.NetImage {
            objectName: "photoThumbnail"
            anchors.fill: parent
            visible: zoom.thumbnailShown
            kind: "thumb"
            path: zoom.thumbnail
            fit: Image.PreserveAspectFit
            decodeAtWidth: false
        }
    }

    PinchHandler {
        target: null
        property real startFactor: 1
        onActiveChanged: {
            if (active)
                startFactor = zoom.zoomFactor
        }
        onActiveScaleChanged: zoom.zoomTo(startFactor * activeScale, centroid.position.x, centroid.position.y)
    }

    WheelHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: (event) => zoom.zoomTo(zoom.zoomFactor * Math.pow(1.2, event.angleDelta.y / 120),
                                        point.position.x, point.position.y)
    }
}
