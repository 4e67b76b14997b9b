import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// The tab row of the player's side panels: "Subtitles & audio" and
// "Settings" (the active one inert), then the close button.
Item {
    id: tabs
    property bool settingsActive: false
    signal switchTab()
    signal close()

    width: parent ? parent.width : 400
    height: 60

    component Tab: Kit.Pickable {
        id: tab
        property string label
        property bool active: false
        radius: 18
        fill: tab.active ? Ov.text : Qt.rgba(1, 1, 1, 0.08)
        Accessible.role: Accessible.PageTab
        Accessible.name: tab.label
        Rectangle {
            width: caption.implicitWidth + 32
            height: 36
            radius: 18
            color: tab.fill
            Text {
                id: caption
                anchors.centerIn: parent
                text: tab.label
                textFormat: Text.PlainText
                font.family: "Inter Tight"
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: tab.active ? Ov.ink : Ov.text
            }
        }
    }

    Row {
        x: 16
        y: 16
        spacing: 8
        Tab {
            objectName: "tracksTab"
            label: L.panelTracksTab
            active: !tabs.settingsActive
            onTap: if (!active) tabs.switchTab()
        }
        Tab {
            objectName: "settingsTab"
            label: L.panelSettingsTab
            active: tabs.settingsActive
            onTap: if (!active) tabs.switchTab()
        }
    }
    Kit.IconButton {
        objectName: "panelClose"
        anchors.right: parent.right
        anchors.rightMargin: 8
        y: 10
        iconName: "close"
        text: L.close
        onClicked: tabs.close()
    }
}
