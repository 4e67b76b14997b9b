import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// A single-choice settings row: the icon, the label with the current
// option's hint under it, and at the end the current option's label in
// the accent colour with an unfold mark. Activating it opens the choice's
// dialog; a picked option (also the current one) comes out as `picked`,
// a dismissed dialog gives nothing. The row shows `value` until the caller
// stores the pick and hands the stored value back.
//
//   Choice {
//       icon: "subtitles"; label: texts.subtitles
//       value: state.subtitleMode
//       options: [{ value: "auto", label: texts.auto, hint: texts.autoHint }, ...]
//       onPicked: (value) => state.savePreference("subtitleMode", value)
//   }
Kit.Pickable {
    id: choice
    property string icon
    property string label
    property var value
    // Maps {value, label, hint}, in the dialog's order.
    property var options: []
    readonly property alias picker: picker
    signal picked(var value)

    width: parent ? parent.width : 480
    radius: 14
    onTap: picker.open()

    ChoicePicker {
        id: picker
        title: choice.label
        options: choice.options
        value: choice.value
        onPicked: (value) => choice.picked(value)
    }

    Item {
        width: choice.width - 6
        implicitHeight: Math.max(56, texts.implicitHeight + 20)

        Kit.Icon {
            id: leading
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: choice.icon
            color: Ov.text
        }
        Column {
            id: texts
            anchors.left: leading.right
            anchors.leftMargin: 16
            anchors.right: current.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: choice.label
                font: ThemeText.listTitle
                color: Ov.text
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Text {
                objectName: "choiceHint"
                width: parent.width
                visible: text !== ""
                text: picker.currentHint
                font: ThemeText.listSubtitle
                color: Ov.muted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
        Text {
            id: current
            objectName: "choiceCurrent"
            anchors.right: unfold.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width * 0.4)
            text: picker.currentLabel
            font.family: ThemeText.listTrailing.family
            font.pixelSize: ThemeText.listTrailing.pixelSize
            font.weight: 600
            color: Ov.bulb
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Kit.Icon {
            id: unfold
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "unfold_more"
            size: 20
            color: Ov.muted
        }
    }
}
