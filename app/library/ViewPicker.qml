import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The view picker of a library page: in the two grid modes the smaller and
// larger tile buttons, then one button per offered mode ("view-<name>"),
// the current one filled in the accent colour.
Kit.FocusGroup {
    id: picker
    property LibraryScreenState pageState
    readonly property bool zoom: picker.pageState.mode === "grid" || picker.pageState.mode === "banner"

    Row {
        spacing: 8
        IconKey {
            objectName: "viewSmaller"
            visible: picker.zoom
            enabled: picker.pageState.size >= 2
            icon: "zoom_out"
            tip: L.viewSmaller
            onTap: picker.pageState.setView(picker.pageState.mode, picker.pageState.size - 1)
        }
        IconKey {
            objectName: "viewLarger"
            visible: picker.zoom
            enabled: picker.pageState.size <= 4
            icon: "zoom_in"
            tip: L.viewLarger
            onTap: picker.pageState.setView(picker.pageState.mode, picker.pageState.size + 1)
        }
        Rectangle {
            width: modeRow.width + 8
            height: modeRow.height + 8
            radius: height / 2
            color: Ov.ink
            Row {
                id: modeRow
                x: 4
                y: 4
                Repeater {
                    model: picker.pageState.modes
                    IconKey {
                        required property string modelData
                        readonly property bool current: picker.pageState.mode === modelData
                        objectName: "view-" + modelData
                        icon: modelData === "grid" ? "grid_view" : modelData === "banner" ? "view_carousel"
                              : modelData === "list" ? "view_list" : "table_rows"
                        tip: modelData === "grid" ? L.viewGrid : modelData === "banner" ? L.viewBanner
                             : modelData === "list" ? L.viewList : L.viewDetails
                        filled: current
                        Accessible.selected: current
                        onTap: picker.pageState.setView(modelData, picker.pageState.size)
                    }
                }
            }
        }
    }

    component IconKey: Kit.Pickable {
        id: key
        property string icon
        property string tip
        property bool filled: false
        radius: 20
        fill: key.filled ? Ov.bulb : "transparent"
        opacity: enabled ? 1 : 0.4
        Accessible.role: Accessible.Button
        Accessible.name: key.tip
        Kit.FocusTip {
            parent: key
            text: key.tip
            shown: key.hovered || key.activeFocus
        }
        Rectangle {
            width: 36
            height: 36
            radius: 18
            color: key.fill
            Kit.Icon {
                anchors.centerIn: parent
                name: key.icon
                size: 20
                color: key.filled ? Ov.onBulb : Ov.subtle
            }
        }
    }
}
