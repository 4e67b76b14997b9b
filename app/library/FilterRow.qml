import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The sort and filter row of a library page, wrapping: the sort pick, the
// direction button ("sort-direction"), the filter picks ("pick-<key>"),
// each opening its choices, and "Clear filters" while a filter is set.
Kit.FocusGroup {
    id: row
    property LibraryScreenState pageState
    height: flow.implicitHeight
    implicitHeight: flow.implicitHeight

    Flow {
        id: flow
        width: row.width
        spacing: 8
        Repeater {
            model: row.pageState.controls
            Kit.Pickable {
                id: control
                required property var modelData
                readonly property bool direction: modelData.type === "direction"
                readonly property bool highlighted: modelData.active === true || modelData.selected === true
                objectName: direction ? "sort-direction" : modelData.type === "clear" ? "clearFilters"
                                                                                       : "pick-" + modelData.key
                radius: 20
                Accessible.role: Accessible.Button
                Accessible.name: modelData.text
                Kit.FocusTip {
                    parent: control
                    text: control.direction ? modelData.text : ""
                    shown: control.direction && (control.hovered || control.activeFocus)
                }
                onTap: {
                    if (modelData.type === "direction")
                        row.pageState.toggleDirection()
                    else if (modelData.type === "clear")
                        row.pageState.clear()
                    else
                        row.pageState.choose(modelData.key)
                }
                Rectangle {
                    width: control.direction ? 36 : content.implicitWidth + 28
                    height: 36
                    radius: 18
                    color: control.direction && modelData.selected ? Ov.hover : "transparent"
                    border.width: modelData.type === "clear" ? 0 : 1
                    border.color: control.highlighted ? Ov.bulb : Ov.lineStrong
                    Row {
                        id: content
                        anchors.centerIn: parent
                        spacing: 6
                        Kit.Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: modelData.icon
                            size: 18
                            color: control.highlighted || modelData.type === "clear" ? Ov.bulb : Ov.text
                        }
                        Text {
                            objectName: "controlText"
                            visible: !control.direction
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.text
                            font: ThemeText.labelLarge
                            color: modelData.type === "clear" ? Ov.bulb : Ov.text
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }
}
