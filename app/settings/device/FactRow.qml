import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// One fact of a settings page: its name as a label in a column of
// `labelWidth`, and the value as selectable text in the figure font.
Row {
    id: row
    property string name
    property string value
    property real labelWidth: 170

    objectName: "fact"
    x: 16
    width: parent ? parent.width - 32 : 0
    height: Math.max(32, valueText.implicitHeight + 8)

    Kit.Label {
        width: row.labelWidth
        anchors.verticalCenter: parent.verticalCenter
        rightPadding: 8
        text: row.name
        wrapMode: Text.Wrap
    }
    TextEdit {
        id: valueText
        objectName: "factValue"
        width: row.width - row.labelWidth
        anchors.verticalCenter: parent.verticalCenter
        readOnly: true
        selectByMouse: true
        activeFocusOnPress: false
        text: row.value
        font.family: ThemeText.monoFamily
        font.pixelSize: 13
        color: Ov.text
        selectionColor: Ov.bulb
        selectedTextColor: Ov.onBulb
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
    }
}
