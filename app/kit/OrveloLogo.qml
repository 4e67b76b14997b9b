import QtQuick
import Orvelo.Core

// The brand logo at `height` (width follows the artwork's shape unless
// set): "logo" on a dark palette, "logo-light" on a light one (drawn by
// BrandImages), scaled to fit inside its box and centred.
//
//   Kit.OrveloLogo { height: 64 }
Item {
    id: root

    implicitHeight: 64
    implicitWidth: root.height * 360 / 96

    Accessible.role: Accessible.Graphic
    Accessible.name: "Orvelo"

    Image {
        objectName: "logoImage"
        anchors.fill: parent
        source: Ov.isDark ? "image://brand/logo" : "image://brand/logo-light"
        sourceSize.height: Math.max(1, Math.ceil(root.height))
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
        smooth: true
    }
}
