import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// The video player's page: `itemId` with its start options. The player
// itself is not in this build yet; the page stands in the video theme and
// says so.
Kit.VideoTheme {
    property string itemId
    property bool fromStart: false
    property bool homeVideo: false
    property string party
    property var queue: []

    PendingPage {
        anchors.fill: parent
        focus: true
        standalone: true
        title: L.playerTitle
    }
}
