import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The PIN dialog: the profile's avatar and the title, four dots, the
// message of a refused PIN and the keypad ("1" has the focus first). The
// digit keys of the keyboard and the keypad type, Backspace and the
// backspace key take one back, the fourth digit checks at once; Escape and
// the close key close the dialog without a result.
//
// The dialog host shows it for a "profilePin" request of the DialogService
// with the request's PinDialogState as `model` (ProfilesScreenState::askPin):
// the model checks the PIN (switching the session to the profile, or the
// caller's action) and answers the request itself when the check succeeds.
Kit.DialogFrame {
    id: dialog
    required property PinDialogState model
    readonly property PinDialogState dialogState: model
    readonly property Kit.PinEntry entry: model.entry

    // A digit typed wherever the focus stands in the card counts.
    onKeyPressed: (event) => {
        if (dialog.entry.keyPressed(event.key, event.text))
            event.accepted = true
    }

    Column {
        id: column
        width: parent.width
        spacing: 0

        Row {
            spacing: 14
            anchors.horizontalCenter: parent.horizontalCenter
            Kit.ProfileAvatar {
                profile: dialog.model.profile
                size: 40
            }
            Text {
                objectName: "pinTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: dialog.model.titleText
                font: ThemeText.titleLarge
                color: Ov.text
                textFormat: Text.PlainText
            }
        }
        Item { width: 1; height: 20 }
        Row {
            objectName: "pinDots"
            anchors.horizontalCenter: parent.horizontalCenter
            Repeater {
                model: dialog.entry.dots
                Item {
                    required property int index
                    width: 18 + 16
                    height: 18 + 16
                    Rectangle {
                        objectName: "pinDot"
                        readonly property bool filled: index < dialog.entry.length
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        radius: 9
                        border.width: 2
                        border.color: Ov.lineStrong
                        color: filled ? Ov.bulb : "transparent"
                        Behavior on color { ColorAnimation { duration: 120 } }
                    }
                }
            }
        }
        Text {
            objectName: "pinError"
            width: keypad.width
            height: 28
            anchors.horizontalCenter: parent.horizontalCenter
            text: (L.language, Kit.ErrorText.errorText(dialog.entry.error || null))
            color: Ov.onAir
            font: ThemeText.bodyMedium
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Kit.FocusGroup {
            id: keypad
            objectName: "pinKeypad"
            anchors.horizontalCenter: parent.horizontalCenter
            width: grid.implicitWidth
            height: grid.implicitHeight
            Grid {
                id: grid
                columns: 3
                Repeater {
                    model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "close", "0", "backspace"]
                    PinKey {
                        required property string modelData
                        label: modelData
                        autofocus: modelData === "1"
                        onTap: {
                            if (modelData === "close")
                                dialog.close()
                            else if (modelData === "backspace")
                                dialog.entry.back()
                            else
                                dialog.entry.add(Number(modelData))
                        }
                    }
                }
            }
        }
    }

    component PinKey: Kit.Pickable {
        id: key
        property string label
        readonly property bool digit: label.length === 1
        objectName: "pinKey-" + label
        radius: 40
        focusScale: 1.04
        Item {
            width: 64 + 10
            height: 64 + 10
            Rectangle {
                anchors.centerIn: parent
                width: 64
                height: 64
                radius: 32
                color: Ov.raised
            }
            Text {
                anchors.centerIn: parent
                visible: key.digit
                text: key.label
                font.family: "BigShoulders"
                font.pixelSize: 28
                font.weight: 800
                color: Ov.text
                textFormat: Text.PlainText
            }
            Kit.Icon {
                anchors.centerIn: parent
                visible: !key.digit
                name: key.label
                color: Ov.muted
            }
        }
    }
}
