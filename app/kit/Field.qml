import QtQuick
import QtQuick.Controls
import Orvelo.Core

// A one-line input: filled with the raised colour, a leading icon, a label
// that floats while the field has the focus or content, a hint below it,
// an outline in the strong line colour that turns to the accent, 2 wide,
// while focused.
FocusScope {
    id: field
    property alias text: input.text
    property string label
    property string hint
    property string icon
    property bool password: false
    property alias inputMethodHints: input.inputMethodHints
    // The action an on-screen keyboard offers for Enter (Qt.EnterKeySearch, ...).
    property int enterKeyType: Qt.EnterKeyDefault
    property alias input: input
    signal accepted()

    implicitWidth: 320
    implicitHeight: box.height + (hint !== "" ? hintText.implicitHeight + 4 : 0)
    activeFocusOnTab: true

    Rectangle {
        id: box
        width: parent.width
        height: 58
        radius: 14
        color: Ov.raised
        border.width: input.activeFocus ? 2 : 1
        border.color: input.activeFocus ? Ov.bulb : Ov.lineStrong

        Icon {
            id: leading
            name: field.icon
            visible: field.icon !== ""
            size: 22
            color: Ov.muted
            x: 16
            anchors.verticalCenter: parent.verticalCenter
        }

        readonly property real textLeft: field.icon !== "" ? leading.x + leading.width + 12 : 16
        readonly property bool floating: input.activeFocus || input.text.length > 0

        Text {
            id: labelText
            text: field.label
            color: Ov.muted
            textFormat: Text.PlainText
            font.family: ThemeText.family
            font.pixelSize: box.floating ? 12 : 16
            x: box.textLeft
            y: box.floating ? 8 : (box.height - height) / 2
            Behavior on y { NumberAnimation { duration: 120 } }
            Behavior on font.pixelSize { NumberAnimation { duration: 120 } }
        }

        TextInput {
            id: input
            focus: true
            x: box.textLeft
            width: box.width - x - 16
            y: box.floating ? 26 : (box.height - height) / 2
            opacity: box.floating ? 1 : 0
            color: Ov.text
            selectionColor: Ov.bulb
            selectedTextColor: Ov.onBulb
            font: ThemeText.field
            clip: true
            // A hidden text shows one bullet per character and cannot be
            // copied or cut.
            echoMode: field.password ? TextInput.Password : TextInput.Normal
            passwordCharacter: "\u2022"
            selectByMouse: true
            EnterKey.type: field.enterKeyType
            onAccepted: field.accepted()
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.IBeamCursor
            onPressed: (mouse) => { input.forceActiveFocus(); mouse.accepted = false }
        }
    }

    Text {
        id: hintText
        anchors.top: box.bottom
        anchors.topMargin: 4
        x: 16
        width: parent.width - 32
        text: field.hint
        visible: field.hint !== ""
        color: Ov.subtle
        font: ThemeText.bodySmall
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
}
