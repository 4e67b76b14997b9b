import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// A settings switch: the icon, the label with an optional line under it,
// and the switch at the end. Activating it asks for the other position
// (`toggled`); the switch shows `checked` until the caller hands the
// stored value back.
//
//   SwitchRow { icon: "skip_next"; label: texts.autoplay; checked: state.values.autoplayNext
//               onToggled: (on) => state.savePreference("autoplayNext", on) }
Kit.Pickable {
    id: row
    property string icon
    property string label
    property string line
    property bool checked: false
    // The label's colour (subtle for a switch that cannot change).
    property color labelColor: Ov.text
    signal toggled(bool on)

    width: parent ? parent.width : 480
    radius: 14
    onTap: row.toggled(!row.checked)
    Accessible.role: Accessible.CheckBox
    Accessible.name: row.label
    Accessible.checked: row.checked

    Item {
        width: row.width - 6
        implicitHeight: Math.max(56, texts.implicitHeight + 20)

        Kit.Icon {
            id: leading
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: row.icon
            color: Ov.text
        }
        Column {
            id: texts
            anchors.left: leading.right
            anchors.leftMargin: 16
            anchors.right: track.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: row.label
                font: ThemeText.listTitle
                color: row.labelColor
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                width: parent.width
                visible: text !== ""
                text: row.line
                font: ThemeText.listSubtitle
                color: Ov.muted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
        // The switch: a track with a knob at its right end while on.
        Rectangle {
            id: track
            objectName: "switchTrack"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 28
            radius: height / 2
            color: row.checked ? Ov.bulb : Ov.raised
            border.width: row.checked ? 0 : 2
            border.color: Ov.lineStrong
            Rectangle {
                width: 20
                height: 20
                radius: 10
                anchors.verticalCenter: parent.verticalCenter
                x: row.checked ? parent.width - width - 4 : 4
                color: row.checked ? Ov.onBulb : Ov.muted
                Behavior on x { NumberAnimation { duration: 120 } }
            }
        }
    }
}
