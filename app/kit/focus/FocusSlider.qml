import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvelo.Core
import Orvelo.Kit

// A slider whose handle, while the slider has the focus, wears a ring that
// stands out from the handle's own fill (the style's halo alone barely
// shows). Held in a RemoteSlider, it keeps Left and Right for its value.
//
//   Kit.RemoteSlider { Kit.FocusSlider { from: -500; to: 500 } }
Slider {
    id: control

    // The handle's fill and the ring around it, as a Pickable's.
    readonly property color fill: control.Material.accentColor
    readonly property color ringColor: FocusRing.against(control.fill, Ov.bulb, Ov.text)

    Rectangle {
        objectName: "sliderRing"
        parent: control.handle
        anchors.centerIn: parent
        width: Math.max(control.handle ? control.handle.width : 0, control.handle ? control.handle.height : 0) + 12
        height: width
        radius: width / 2
        visible: control.activeFocus
        color: "transparent"
        border.width: 3
        border.color: control.ringColor
    }
}
