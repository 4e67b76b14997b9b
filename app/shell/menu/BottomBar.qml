import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The narrow layout's navigation bar: Home, Search, Watchlist, the first
// library when there is one, and Settings. The entry of the shown
// destination is marked; without one (a destination chosen in the wide
// layout), Home is.
Rectangle {
    id: bar
    required property ShellState shellState
    // Follows the selected entry, so the shell can give it the focus.
    property Kit.FocusNode selectedNode: Kit.FocusNode { debugLabel: "barSelected" }
    // A bar at the window's edge for the arrows: entered with Down only.
    readonly property string focusEdge: "bottom"

    implicitHeight: 80
    color: Ov.surface

    Rectangle {
        width: parent.width
        height: 1
        color: Ov.line
    }

    Kit.FocusGroup {
        anchors.fill: parent
        Row {
            anchors.fill: parent
            // Five fixed slots, so an entry (and the focus on it) stays
            // when the first library arrives and the bar grows to five.
            Repeater {
                model: 5
                Item {
                    id: slot
                    required property int index
                    readonly property var modelData: bar.shellState.barEntries[index] || ({ icon: "", label: "" })
                    readonly property bool selected: index === bar.shellState.barIndex
                    visible: index < bar.shellState.barEntries.length
                    width: bar.width / Math.max(1, bar.shellState.barEntries.length)
                    height: bar.height

                    Kit.Pickable {
                        objectName: "barEntry-" + slot.modelData.label
                        anchors.centerIn: parent
                        width: Math.min(parent.width - 4, 120)
                        radius: 16
                        focusScale: 1
                        focusNode: slot.selected ? bar.selectedNode : null
                        onTap: bar.shellState.chooseBarEntry(slot.index)
                        Column {
                            width: parent.width
                            topPadding: 6
                            bottomPadding: 6
                            spacing: 4
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 64
                                height: 32
                                radius: 16
                                color: slot.selected ? Qt.rgba(Ov.bulb.r, Ov.bulb.g, Ov.bulb.b, 0.22) : "transparent"
                                Behavior on color { ColorAnimation { duration: 160 } }
                                Kit.Icon {
                                    anchors.centerIn: parent
                                    name: slot.modelData.icon
                                    size: 24
                                    color: slot.selected ? Ov.text : Ov.muted
                                }
                            }
                            Text {
                                width: parent.width
                                text: slot.modelData.label
                                font.family: ThemeText.family
                                font.pixelSize: 12
                                font.weight: slot.selected ? 700 : 500
                                color: slot.selected ? Ov.text : Ov.muted
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
            }
        }
    }
}
