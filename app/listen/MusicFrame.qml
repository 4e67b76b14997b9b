import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The frame of the pushed music and spoken-audio pages: the backdrop (when
// given) faded to a quarter behind the page, the page's content, and the
// mini player over the bottom edge. Lists inside end with 96 pixels of room
// so that the bar never hides their last rows.
//
//   MusicFrame { backdrop: state.backdrop; ListView { anchors.fill: parent } }
FocusScope {
    id: frame

    default property alias content: holder.data
    // An image path, or undefined.
    property var backdrop
    // Room to leave at the end of a list inside.
    readonly property real endRoom: 96

    Rectangle {
        anchors.fill: parent
        color: Ov.ink
    }
    Loader {
        objectName: "musicBackdrop"
        anchors.fill: parent
        active: frame.backdrop !== undefined && frame.backdrop !== null && frame.backdrop !== ""
        opacity: 0.25
        sourceComponent: Kit.NetImage {
            kind: "hero"
            path: frame.backdrop
            fit: Image.PreserveAspectCrop
            decodeAtWidth: false
        }
    }
    FocusScope {
        id: holder
        anchors.fill: parent
        focus: true
    }
    MiniPlayer {
        objectName: "frameMiniPlayer"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: implicitHeight
    }
}
