import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// "Overview" and one tab per season in a rounded bar; the selected tab is
// filled. `tabs` is ItemScreenState.tabs; a tab asks for its season ("" for
// the overview) with `select`.
Rectangle {
    id: bar
    property var tabs: []
    signal select(string id)

    implicitHeight: row.implicitHeight + 10
    implicitWidth: row.implicitWidth + 10
    radius: height / 2
    color: Qt.rgba(0, 0, 0, 0.45)

    Kit.FocusGroup {
        x: 5; y: 5
        width: bar.width - 10
        height: row.implicitHeight
        Flickable {
            anchors.fill: parent
            contentWidth: row.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: row
                spacing: 6
                Repeater {
                    model: bar.tabs
                    Kit.Pickable {
                        id: tab
                        required property var modelData
                        required property int index
                        objectName: "seasonTab" + index
                        radius: height / 2
                        focusScale: 1.06
                        fill: modelData.selected ? Ov.bulb : "transparent"
                        // The overview tab never takes the first focus.
                        autofocus: modelData.selected && modelData.id !== ""
                        onTap: bar.select(modelData.id)
                        Rectangle {
                            width: tabRow.implicitWidth + 28
                            height: 38
                            radius: 19
                            color: tab.fill
                            Behavior on color { ColorAnimation { duration: 150 } }
                            Row {
                                id: tabRow
                                anchors.centerIn: parent
                                spacing: 6
                                Kit.Icon {
                                    objectName: "tabCheck"
                                    visible: modelData.checked
                                    name: "check_circle"
                                    size: 15
                                    color: modelData.selected ? Ov.onBulb : Ov.bulb
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                Text {
                                    text: modelData.label
                                    textFormat: Text.PlainText
                                    font.family: ThemeText.family
                                    font.pixelSize: 15
                                    font.weight: Font.Bold
                                    color: modelData.selected ? Ov.onBulb : Ov.text
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
