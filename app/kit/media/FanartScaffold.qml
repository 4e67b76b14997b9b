import QtQuick
import QtQuick.Controls.Material as M
import Orvelo.Core
import Orvelo.Kit

// The dark page frame of the item and person pages: the page in `ink` with
// the backdrop (kind "hero") behind the content, shaded from the left and
// from the bottom, and dimmed further as the content scrolls (0.78 x the
// offset / 700, at most 0.78). Everything inside is drawn with a dark
// palette: the one in force around the frame when it is dark, else the
// palette "orvelo".
//
//   Kit.FanartScaffold {
//       anchors.fill: parent
//       fanart: item.backdrop                 // optional image path
//       Flickable { id: body; anchors.fill: parent; ... }
//   }
//
// The content's main scroll view drives the dimming: `flickable` when set,
// else the first Flickable among the content's items.
Item {
    id: frame

    // An image path, or undefined / null for none.
    property var fanart
    property Flickable flickable: null
    default property alias content: body.data

    readonly property Flickable scrollView: frame.flickable ? frame.flickable : frame.firstScrollView()
    // How far the content has scrolled from its start.
    readonly property real scrollOffset: frame.scrollView
                                         ? frame.scrollView.contentY - frame.scrollView.originY
                                           + frame.scrollView.topMargin
                                         : 0
    readonly property real dim: FanartFrame.dim(frame.scrollOffset)
    readonly property bool hasFanart: frame.fanart !== undefined && frame.fanart !== null
                                      && frame.fanart !== ""

    function firstScrollView() {
        for (let i = 0; i < body.children.length; ++i) {
            const child = body.children[i]
            if (child instanceof Flickable)
                return child
        }
        return null
    }

    Item {
        id: themed
        anchors.fill: parent
        Ov.palette: FanartFrame.palette(frame.Ov.palette)
        M.Material.theme: M.Material.Dark
        M.Material.primary: Ov.bulb
        M.Material.accent: Ov.bulb
        M.Material.background: Ov.surface
        M.Material.foreground: Ov.text

        Rectangle {
            anchors.fill: parent
            color: Ov.ink
        }

        Loader {
            objectName: "fanartImage"
            anchors.fill: parent
            active: frame.hasFanart
            sourceComponent: NetImage {
                kind: "hero"
                path: frame.fanart
                fit: Image.PreserveAspectCrop
                decodeAtWidth: false
            }
        }

        // From the left edge.
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(Ov.ink.r, Ov.ink.g, Ov.ink.b, 0.88) }
                GradientStop { position: 0.38; color: Qt.rgba(Ov.ink.r, Ov.ink.g, Ov.ink.b, 0.45) }
                GradientStop { position: 0.72; color: Qt.rgba(Ov.ink.r, Ov.ink.g, Ov.ink.b, 0) }
                GradientStop { position: 1; color: Qt.rgba(Ov.ink.r, Ov.ink.g, Ov.ink.b, 0) }
            }
        }

        // From the bottom edge.
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(Ov.ink.r, Ov.ink.g, Ov.ink.b, 0) }
                GradientStop { position: 0.38; color: Qt.rgba(Ov.ink.r, Ov.ink.g, Ov.ink.b, 0) }
                GradientStop { position: 0.68; color: Qt.rgba(Ov.ink.r, Ov.ink.g, Ov.ink.b, 0.55) }
                GradientStop { position: 1; color: Qt.rgba(Ov.ink.r, Ov.ink.g, Ov.ink.b, 1) }
            }
        }

        // Dims the backdrop as the content scrolls.
        Rectangle {
            objectName: "fanartDim"
            anchors.fill: parent
            color: Ov.ink
            opacity: frame.dim
        }

        Item {
            id: body
            anchors.fill: parent
        }
    }
}
