import QtQuick
import Orvelo.Core

// A channel's logo square: the logo, fitted without cropping, loaded
// straight from the server (not through the artwork cache) with the
// session's authorization; while it loads only the square's colour; without
// a logo, or when it fails, the first character of the channel's name.
//
//   ChannelLogo { channel: entry.channel; size: 56 }
Rectangle {
    id: root

    // A liveChannel.
    property var channel
    property real size: 56

    readonly property string source: {
        ImageAddress.base // follows the session's server
        const logo = root.channel ? root.channel.logo : undefined
        return logo === undefined || logo === null ? "" : ImageAddress.directSource(logo)
    }
    // The letter shows.
    readonly property bool fallback: root.source === "" || logo.status === Image.Error

    width: root.size
    height: root.size
    radius: 8
    color: Ov.raised

    Image {
        id: logo
        anchors.fill: parent
        anchors.margins: 4
        source: root.source
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        smooth: true
        sourceSize.width: Math.round(width * 2)
        sourceSize.height: Math.round(height * 2)
        visible: status === Image.Ready
    }

    Text {
        anchors.fill: parent
        anchors.margins: 4
        visible: root.fallback
        text: root.channel ? root.channel.initial : "?"
        textFormat: Text.PlainText
        color: Ov.text
        font.pixelSize: 20
        font.weight: 800
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
