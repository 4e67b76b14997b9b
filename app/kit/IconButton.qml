import QtQuick
import QtQuick.Controls
import Orvelo.Core
import Orvelo.Kit

// A round button with one icon and its text as the tooltip (also the
// accessible name). `tonal` gives it a filled background; otherwise it is
// transparent until hovered or focused. The ring shows the focus.
//
//   Kit.IconButton { iconName: "arrow_back"; text: L.back; tonal: true; onClicked: Navigator.pop() }
Button {
    id: control
    property string iconName
    property bool tonal: false
    property color iconColor: Ov.text

    implicitWidth: 48
    implicitHeight: 48
    padding: 0
    focusPolicy: Qt.StrongFocus
    display: AbstractButton.IconOnly
    Accessible.name: control.text

    // The text as the tool tip, beside the button where it covers no
    // neighbour.
    readonly property alias tip: focusTip
    FocusTip {
        id: focusTip
        text: control.text
        shown: control.hovered || control.visualFocus
    }

    background: Rectangle {
        radius: height / 2
        color: control.activeFocus || control.hovered ? Ov.hover : (control.tonal ? Ov.raised : "transparent")
        border.width: control.activeFocus ? 2 : 0
        border.color: Ov.bulb
        opacity: control.enabled ? 1 : 0.45
    }
    contentItem: Icon {
        name: control.iconName
        size: 24
        color: control.iconColor
        // Disabled: the icon fades too, not only the fill.
        opacity: control.enabled ? 1 : 0.38
    }
}
