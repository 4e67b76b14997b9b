import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// An error under a form: an error-outline icon and the message, wrapping,
// 12 above.
Item {
    id: line
    property string message
    implicitHeight: 12 + Math.max(18, messageText.implicitHeight)

    Kit.Icon {
        id: icon
        name: "error_outline"
        size: 18
        color: Ov.onAir
        y: 12 + (messageText.lineHeightPx - 18) / 2
    }
    Text {
        id: messageText
        readonly property real lineHeightPx: fontMetrics.height
        x: 26
        y: 12
        width: line.width - x
        text: line.message
        color: Ov.onAir
        font: ThemeText.bodyMedium
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        FontMetrics { id: fontMetrics; font: messageText.font }
    }
}
