import QtQuick
import Qt5Compat.GraphicalEffects
import Orvelo.Core

// A member's reaction over the video: the emoji and, 6 after it, the
// member's name (semi-bold, with a black shadow), rising 40 pixels over
// 2400 ms and fading out over the last fifth of that time. The player
// removes it 2600 ms after the reaction arrived.
Item {
    id: reaction
    property string emoji
    property string name
    // 0 to 1 over the animation.
    property real t: 0
    property alias running: rise.running

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 4

    NumberAnimation on t {
        id: rise
        from: 0
        to: 1
        duration: 2400
        easing.type: Easing.Linear
    }

    Row {
        id: row
        objectName: "reactionRow"
        y: 4 - 40 * reaction.t
        spacing: 6
        opacity: reaction.t < 0.8 ? 1 : Math.max(0, Math.min(1, 1 - (reaction.t - 0.8) * 5))
        Text {
            objectName: "reactionEmoji"
            text: reaction.emoji
            font.pixelSize: 34
            maximumLineCount: 1
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "reactionName"
            width: Math.min(implicitWidth, 240)
            text: reaction.name
            font.family: ThemeText.family
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: "white"
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            layer.enabled: true
            layer.effect: DropShadow {
                color: "black"
                radius: 4
                samples: 9
                horizontalOffset: 0
                verticalOffset: 1
            }
        }
    }
}
