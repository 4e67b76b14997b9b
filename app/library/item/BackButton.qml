import QtQuick
import QtQuick.Controls
import Orvelo.Core
import Orvelo.Kit as Kit

// The tonal round back button of the item pages: a back request, which the
// page may keep (a show's page returns from a season to its overview).
Kit.Pickable {
    id: back
    radius: 25
    // The focus falls back here only when the page has nothing else.
    readonly property bool backButton: true
    onTap: Navigator.goBack()
    ToolTip.visible: back.hovered
    ToolTip.text: L.itemBack
    Rectangle {
        width: 44; height: 44; radius: 22
        color: Ov.raised
        Kit.Icon { anchors.centerIn: parent; name: "arrow_back"; size: 24 }
    }
}
