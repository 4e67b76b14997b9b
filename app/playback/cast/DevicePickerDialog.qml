import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// "Play on TV": the renderers the server knows, one row each (name, then
// manufacturer and model), with Search again and Cancel. Its model
// (DevicePickerState) loads the list and answers with the chosen device.
Kit.DialogFrame {
    id: dialog
    property DevicePickerState model
    readonly property DevicePickerState picker: model

    Column {
        width: 420
        spacing: 12
        Text {
            width: parent.width
            text: L.castIntro
            font: ThemeText.bodyMedium
            color: Ov.muted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Text {
            objectName: "castPickerError"
            width: parent.width
            visible: text !== ""
            text: dialog.picker ? dialog.picker.errorMessage : ""
            font: ThemeText.bodyMedium
            color: Ov.onAir
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Kit.Bulbs {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: dialog.picker ? dialog.picker.loading : false
        }
        Text {
            objectName: "castPickerEmpty"
            width: parent.width
            visible: dialog.picker ? dialog.picker.empty : false
            text: L.castEmpty
            font: ThemeText.bodyMedium
            color: Ov.text
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Repeater {
            id: rows
            model: dialog.picker ? dialog.picker.devices : []
            delegate: Kit.Pickable {
                required property var modelData
                required property int index
                width: 420
                height: 56
                radius: 12
                autofocus: index === 0
                focus: index === 0
                onTap: dialog.picker.choose(index)
                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    spacing: 12
                    Kit.Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "tv"
                        size: 24
                        color: Ov.text
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 52
                        Text {
                            width: parent.width
                            text: modelData.name
                            font: ThemeText.bodyLarge
                            color: Ov.text
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                        Text {
                            width: parent.width
                            visible: text !== ""
                            text: modelData.line
                            font: ThemeText.bodySmall
                            color: Ov.muted
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }

    Row {
        spacing: 8
        Kit.TextButton {
            objectName: "castSearchAgain"
            iconName: "refresh"
            text: L.castSearchAgain
            enabled: dialog.picker ? !dialog.picker.loading : false
            onClicked: dialog.picker.load(true)
        }
        Kit.TextButton {
            objectName: "castCancel"
            text: L.cancel
            onClicked: dialog.picker.cancel()
        }
    }
}
