import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The PIN pad of a locked library: a lock mark, the library's name, the
// dots of the typed digits (4 to 6), the message of a refused PIN and the
// keypad ("1" has the focus first; backspace, 0 and the unlock key in the
// last row). The keyboard types too: digits, Backspace, Enter from four.
FocusScope {
    id: pad
    property var library
    readonly property LibraryPinPadState padState: pinState
    readonly property Kit.PinEntry entry: pinState.entry

    signal unlocked()

    LibraryPinPadState {
        id: pinState
        library: pad.library
        onUnlocked: pad.unlocked()
    }

    Keys.onPressed: (event) => {
        if (pad.entry.keyPressed(event.key, event.text))
            event.accepted = true
    }

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, column.implicitHeight + 48)
        clip: true

        Column {
            id: column
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(24, (parent.height - implicitHeight) / 2)
            spacing: 0

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64
                height: 64
                radius: 32
                color: Qt.rgba(Ov.bulb.r, Ov.bulb.g, Ov.bulb.b, 0.15)
                Kit.Icon {
                    anchors.centerIn: parent
                    name: "lock"
                    size: 30
                    color: Ov.bulb
                }
            }
            Item { width: 1; height: 14 }
            Text {
                objectName: "padTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: pinState.name.toUpperCase()
                font: ThemeText.headlineMedium
                color: Ov.text
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
            }
            Item { width: 1; height: 6 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(360, implicitWidth)
                text: L.libraryLocked
                font: ThemeText.bodyMedium
                color: Ov.muted
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
            }
            Item { width: 1; height: 18 }
            Row {
                objectName: "padDots"
                anchors.horizontalCenter: parent.horizontalCenter
                Repeater {
                    model: pad.entry.dots
                    Item {
                        required property int index
                        width: 18 + 16
                        height: 18 + 16
                        Rectangle {
                            objectName: "padDot"
                            readonly property bool filled: index < pad.entry.length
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
                objectName: "padError"
                anchors.horizontalCenter: parent.horizontalCenter
                width: keypad.width + 120
                height: 28
                text: pinState.message
                color: Ov.onAir
                font: ThemeText.bodyMedium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Kit.FocusGroup {
                id: keypad
                objectName: "padKeypad"
                anchors.horizontalCenter: parent.horizontalCenter
                width: grid.implicitWidth
                height: grid.implicitHeight
                Grid {
                    id: grid
                    columns: 3
                    Repeater {
                        model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "backspace", "0", "lock_open"]
                        PadKey {
                            required property string modelData
                            label: modelData
                            autofocus: modelData === "1"
                            onTap: {
                                if (modelData === "backspace")
                                    pad.entry.back()
                                else if (modelData === "lock_open")
                                    pad.entry.submit()
                                else
                                    pad.entry.add(Number(modelData))
                            }
                        }
                    }
                }
            }
        }
    }

    component PadKey: Kit.Pickable {
        id: key
        property string label
        readonly property bool digit: label.length === 1
        readonly property bool unlock: label === "lock_open"
        objectName: "padKey-" + label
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
                color: key.unlock ? Ov.bulb : Ov.raised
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
                color: key.unlock ? Ov.onBulb : Ov.muted
            }
        }
    }
}
