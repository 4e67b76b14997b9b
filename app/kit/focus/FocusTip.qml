import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvelo.Kit

// A control's tool tip: shown half a second after `shown` turns true (the
// pointer rests on the control, or the control has the focus), where it
// covers none of the window's other controls and stays clear of the
// control's ring (FocusNavigator.tipPosition). Its text shows as plain
// text. A back key is no key of the tip's: it reaches the page.
//
//   Kit.FocusTip { text: L.listenPlaybackSpeed; shown: speed.hovered || speed.activeFocus }
ToolTip {
    id: tip
    objectName: "focusTip"

    property bool shown: false

    delay: 500
    closePolicy: Popup.CloseOnPressOutsideParent | Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: tip.text
        font: tip.font
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: tip.Material.foreground
    }

    function place() {
        if (!tip.parent)
            return
        const spot = FocusNavigator.tipPosition(tip.parent, tip.implicitWidth, tip.implicitHeight, tip.margins)
        tip.x = spot.x
        tip.y = spot.y
    }
    function follow() {
        tip.visible = tip.shown && tip.text !== ""
    }

    onShownChanged: tip.follow()
    onTextChanged: tip.follow()
    Component.onCompleted: tip.follow()
    onAboutToShow: tip.place()
    onImplicitWidthChanged: if (tip.visible) tip.place()
    onImplicitHeightChanged: if (tip.visible) tip.place()
}
