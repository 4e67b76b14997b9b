import QtQuick
import Orvelo

// The bar below every page that shows what plays: the listen bar while
// the listen player holds an item that has not yielded to music, else the
// music bar while a track is current, else nothing (no height).
FocusScope {
    id: mini
    objectName: "miniPlayer"
    // A bar at the window's edge for the arrows: entered with Down only.
    readonly property string focusEdge: "bottom"

    implicitHeight: controls.bar === "listen" ? listenBar.implicitHeight
                  : controls.bar === "music" ? musicBar.implicitHeight : 0
    clip: true

    MusicControls {
        id: controls
    }

    Loader {
        id: listenBar
        objectName: "listenBarLoader"
        width: mini.width
        active: controls.bar === "listen"
        source: active ? Qt.resolvedUrl("ListenMiniBar.qml") : ""
    }
    MusicMiniBar {
        id: musicBar
        width: mini.width
        visible: controls.bar === "music"
        controls: controls
    }
}
