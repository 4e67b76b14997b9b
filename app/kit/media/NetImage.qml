import QtQuick
import Orvelo.Core
import Orvelo.Kit

// A server image, addressed by an image kind and a path, loaded through the
// artwork cache with the authorization of the Api in scope (the nearest
// linked-server scope's, else the session's).
//
//   Kit.NetImage { kind: "thumb"; path: card.poster; width: 160; height: 240 }
//
// A path that begins with "/api/" is asked for as it is; any other at
// "/api/images/" + kind + path. Without a path or a server the box shows
// the placeholder (a film icon on `raised`), and so does a failed load.
// While the first picture loads the box stays transparent and the picture
// then fades in over 220 ms; one that is ready at once (from memory) shows
// at once; a new address keeps the previous picture until the new one is
// there. The picture is decoded at the box's width (times the device
// pixel ratio) unless `decodeAtWidth` is false.
//
// With a `radius` the picture is cut to the box and its corners rounded
// where it is decoded, so that a grid of rounded posters needs no mask
// (see RoundClip) per tile; the placeholder is rounded alike. Only for the
// covering fit, centred, decoded at the box's size.
Item {
    id: root

    property string kind: "thumb"
    // A text, or undefined / null for none.
    property var path
    // How the picture fills the box (Image.fillMode): cover by default.
    property int fit: Image.PreserveAspectCrop
    // Where a picture that does not fill the box stands across it.
    property int horizontalAlignment: Image.AlignHCenter
    property bool decodeAtWidth: true
    // The corners' radius; 0 for square corners.
    property real radius: 0
    // The placeholder's glyph (a name or code point of the icon font): a
    // film slate unless the picture is of another kind of thing.
    property string placeholderIcon: "\ue02c" // movie

    // The image source ("" when there is nothing to load).
    readonly property string address: {
        // Follows the server's address, and reads the scope again when the
        // image comes into a window (a page gets its scope before it shows).
        ImageAddress.base
        root.Window.window
        return NetImageSource.source(root, root.kind, root.path)
    }
    readonly property bool rounded: root.radius > 0 && root.fit === Image.PreserveAspectCrop && root.decodeAtWidth
    // The source of the Image: the address, shaped when rounded, and
    // nothing while a rounded box has no size yet (it would be loaded
    // twice).
    readonly property string picture: !root.rounded ? root.address
        : root.address === "" || !(root.width > 0 && root.height > 0) ? ""
        : NetImageSource.rounded(root.address, root.radius, root.width)
    readonly property bool ready: front.status === Image.Ready
    readonly property bool failed: root.address === "" || front.status === Image.Error
    // The picture kept while a new one loads ("" for none). Its Image is
    // made only then: most boxes never change their picture.
    property url previous: ""
    readonly property bool previousShown: back.item !== null && back.item.status === Image.Ready
    // Shown: the placeholder, unless a previous picture still stands.
    readonly property bool placeholderShown: root.failed && !root.previousShown

    readonly property int decodeWidth: root.decodeAtWidth && isFinite(root.width) && root.width > 0
                                       ? Math.round(root.width) : 0
    readonly property int decodeHeight: root.rounded && isFinite(root.height) && root.height > 0
                                        ? Math.round(root.height) : 0

    // A rounded picture stays inside its box; the placeholder's icon may
    // not (a small box).
    clip: !root.rounded || root.placeholderShown

    onPictureChanged: root.load()
    Component.onCompleted: root.load()

    // Starts showing `address`: at once when it is in memory, else after a
    // fade, with the picture shown so far kept behind it meanwhile.
    function load() {
        if (front.source.toString() === root.picture)
            return
        fade.stop()
        // Nothing to load: the placeholder, not the last picture.
        root.previous = front.status === Image.Ready && root.picture !== "" ? front.source : ""
        front.source = root.picture
        if (front.status === Image.Ready) {
            front.opacity = 1
            root.previous = ""
        } else {
            front.opacity = 0
        }
    }

    Rectangle {
        objectName: "netImagePlaceholder"
        anchors.fill: parent
        visible: root.placeholderShown
        color: Ov.raised
        radius: root.rounded ? root.radius : 0

        Text {
            anchors.centerIn: parent
            // Laid out only when it shows: most images never need it.
            text: root.placeholderShown ? root.placeholderIcon : ""
            font.family: "Material Icons"
            font.pixelSize: 32
            color: Ov.lineStrong
        }
    }

    Loader {
        id: back
        anchors.fill: parent
        active: root.previous.toString() !== ""
        sourceComponent: Image {
            id: previousImage
            objectName: "netImagePrevious"
            visible: previousImage.status === Image.Ready
            source: root.previous
            fillMode: root.fit
            horizontalAlignment: root.horizontalAlignment
            verticalAlignment: Image.AlignVCenter
            sourceSize.width: root.decodeWidth
            sourceSize.height: root.decodeHeight
            asynchronous: true
            smooth: true
            mipmap: false
        }
    }

    Image {
        id: front
        objectName: "netImagePicture"
        anchors.fill: parent
        fillMode: root.fit
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: Image.AlignVCenter
        sourceSize.width: root.decodeWidth
        sourceSize.height: root.decodeHeight
        asynchronous: true
        smooth: true
        mipmap: false
        opacity: 0

        onStatusChanged: {
            if (front.status === Image.Ready) {
                if (front.opacity < 1)
                    fade.restart()
            } else if (front.status === Image.Error) {
                root.previous = ""
            }
        }
    }

    NumberAnimation {
        id: fade
        target: front
        property: "opacity"
        to: 1
        duration: 220
        easing.type: Easing.Linear
        onFinished: root.previous = ""
    }
}
