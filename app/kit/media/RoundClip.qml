import QtQuick
import Qt5Compat.GraphicalEffects

// Clips its content to a rounded rectangle of `radius`. With a GPU the
// content is drawn through a mask, in a layer of its own: for content that
// is not one picture (a mosaic of covers, a card's rows). A single server
// picture is rounded by NetImage's `radius` instead, which costs nothing
// per frame. The software renderer (offscreen tests) has no shader effects
// and clips to the plain rectangle.
//
//   Kit.RoundClip { width: 160; height: 240; radius: 14; Kit.CoverMosaic { anchors.fill: parent; covers: c } }
Item {
    id: root

    property real radius: 0
    default property alias content: inner.data

    readonly property bool masked: root.radius > 0 && root.width > 0 && root.height > 0
                                   && root.GraphicsInfo.api !== GraphicsInfo.Software
                                   && root.GraphicsInfo.api !== GraphicsInfo.Unknown

    clip: !root.masked

    Item {
        id: inner
        anchors.fill: parent
        layer.enabled: root.masked
        layer.smooth: true
        layer.effect: OpacityMask {
            maskSource: ownMask
        }
    }

    Rectangle {
        id: ownMask
        anchors.fill: parent
        radius: root.radius
        antialiasing: true
        visible: false
        layer.enabled: root.masked
    }
}
