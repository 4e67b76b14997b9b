import QtQuick

// The brand logo at a given height; the light version on light palettes.
Image {
    property bool light: false
    source: light ? "qrc:/assets/brand/logo-light.svg" : "qrc:/assets/brand/logo.svg"
    sourceSize.height: height
    fillMode: Image.PreserveAspectFit
    width: height * 360 / 96
    smooth: true
}
