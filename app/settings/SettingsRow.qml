import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// A settings navigation row: the icon, the label and a chevron at the end;
// activating it taps. (Not "Row": that is Qt Quick's.)
//
//   SettingsRow { icon: "devices"; label: texts.devices; onTap: state.openDevices() }
Kit.Pickable {
    id: row
    property string icon
    property string label

    width: parent ? parent.width : 480
    radius: 14

    Item {
        width: row.width - 6
        implicitHeight: 56

        Kit.Icon {
            id: leading
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: row.icon
            color: Ov.text
        }
        Text {
            objectName: "settingsRowLabel"
            anchors.left: leading.right
            anchors.leftMargin: 16
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            font: ThemeText.listTitle
            color: Ov.text
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Kit.Icon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            color: Ov.muted
        }
    }
}
