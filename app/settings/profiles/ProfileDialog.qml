import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The profile dialog ("Add profile", "Edit profile"): the name (at most 40
// characters as the user sees them, with its counter), the colour swatches,
// then for the main profile its line, for any other the kids switch and
// the age-limit chips; Cancel and Save. The dialog host shows it for a
// "profileEdit" request with its ProfileDialogState as `model`, which
// answers the request.
Kit.DialogFrame {
    id: dialog
    required property ProfileDialogState model

    Kit.Field {
        id: name
        objectName: "profileNameField"
        width: parent.width
        label: L.profName
        focus: true
        Component.onCompleted: name.text = dialog.model.name
        onTextChanged: {
            dialog.model.name = name.text
            // What goes past the limit is not taken.
            if (name.text !== dialog.model.name)
                name.text = dialog.model.name
        }
        onAccepted: dialog.model.save()
    }
    Text {
        objectName: "profileNameCount"
        width: parent.width
        horizontalAlignment: Text.AlignRight
        text: dialog.model.nameLength + "/40"
        font: ThemeText.bodySmall
        color: Ov.subtle
        textFormat: Text.PlainText
    }
    Kit.Label { text: L.profColour }
    FocusScope {
        width: parent.width
        height: swatches.height
        Row {
            id: swatches
            spacing: 6
            Repeater {
                model: 8
                delegate: Kit.Pickable {
                    id: swatch
                    required property int index
                    objectName: "swatch" + index
                    radius: 12
                    onTap: dialog.model.avatar = index
                    Rectangle {
                        width: 32
                        height: 32
                        radius: 9
                        color: Kit.AvatarLook.color(swatch.index)
                        border.width: 3
                        border.color: dialog.model.avatar === swatch.index ? Ov.text : "transparent"
                        Kit.Icon {
                            anchors.centerIn: parent
                            visible: dialog.model.avatar === swatch.index
                            name: "check"
                            size: 20
                            color: "#06070B"
                        }
                    }
                }
            }
        }
    }
    Text {
        objectName: "profileMainLine"
        width: parent.width
        visible: dialog.model.main
        text: L.profMainLine
        font: ThemeText.bodyMedium
        color: Ov.muted
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    SwitchRow {
        objectName: "profileKids"
        width: parent.width
        visible: !dialog.model.main
        icon: "child_care"
        label: L.profKids
        line: L.profKidsLine
        checked: dialog.model.kids
        onToggled: (on) => dialog.model.kids = on
    }
    Kit.Label {
        visible: !dialog.model.main
        text: L.profAgeLimit
    }
    Flow {
        objectName: "profileAgeChips"
        width: parent.width
        visible: !dialog.model.main
        spacing: 8
        Repeater {
            model: dialog.model.chipRows
            delegate: Kit.Chip {
                required property var row
                readonly property var modelData: row
                text: modelData.label
                selected: modelData.selected
                onTap: dialog.model.choose(modelData.value)
            }
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 12
        Kit.TextButton {
            objectName: "profileCancel"
            text: L.cancel
            onClicked: dialog.close()
        }
        Kit.FilledButton {
            objectName: "profileSave"
            text: L.save
            onClicked: dialog.model.save()
        }
    }
}
