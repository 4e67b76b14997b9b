import QtQuick
import QtQuick.Controls
import Orvelo.Core

// A round button of one icon with a tool tip (shown on hover and while
// focused; plain text).
//
//   Kit.IconButton { iconName: "edit"; tip: L.watchlistRename; onTap: ... }
Pickable {
    id: button
    property string iconName
    property color iconColor: Ov.text
    property string tip

    radius: 21
    Accessible.role: Accessible.Button
    Accessible.name: button.tip

    Icon {
        name: button.iconName
        size: 24
        width: 36
        height: 36
        color: button.iconColor
    }

    HoverHandler { id: hover }
    ToolTip {
        visible: button.tip !== "" && (hover.hovered || button.activeFocus)
        delay: 500
        contentItem: Text {
            text: button.tip
            textFormat: Text.PlainText
            color: Ov.text
            font: ThemeText.bodySmall
        }
    }
}
