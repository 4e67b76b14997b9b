import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The audio delay: the title, minus, the value, plus and "Reset" on one
// line from 520 wide (the controls on a second line, indented, below
// that), the explanation, and a slider of 10 ms steps that keeps Up and
// Down for moving the focus.
Column {
    id: row
    objectName: "delayRow"
    property SoundState soundState
    // Title and controls share one line.
    readonly property bool oneLine: width >= 520

    // A button that its own press disabled (Reset at 0, − and + at the
    // ends) hands the focus to the slider, which stays in the row.
    function keepFocus(button) {
        if (!button.enabled)
            slider.focusNode.requestFocus()
    }

    width: parent ? parent.width : 480
    topPadding: 8
    bottomPadding: 8
    spacing: 4

    Item {
        width: row.width
        height: row.oneLine ? Math.max(title.height, controls.height)
                            : title.height + 4 + controls.height

        Row {
            id: title
            x: 16
            height: 48
            spacing: 16
            Kit.Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "timer"
                color: Ov.text
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: L.devAudioDelay
                font: ThemeText.listTitle
                color: Ov.text
                textFormat: Text.PlainText
            }
        }
        Row {
            id: controls
            objectName: "delayControls"
            // Under the title, indented to its text, when narrow.
            x: row.oneLine ? row.width - width - 12 : 16 + 24 + 16
            y: row.oneLine ? 0 : title.height + 4
            spacing: 4
            Kit.IconButton {
                id: lowerButton
                objectName: "delayLower"
                iconName: "remove"
                text: L.devDelayEarlier
                enabled: row.soundState.canLower
                onClicked: {
                    row.soundState.lower()
                    row.keepFocus(lowerButton)
                }
            }
            Text {
                objectName: "delayValue"
                width: 96
                height: 48
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: row.soundState.delayText
                font.family: ThemeText.monoFamily
                font.pixelSize: 18
                font.weight: 600
                color: row.soundState.delay !== 0 ? Ov.bulb : Ov.text
                textFormat: Text.PlainText
            }
            Kit.IconButton {
                id: raiseButton
                objectName: "delayRaise"
                iconName: "add"
                text: L.devDelayLater
                enabled: row.soundState.canRaise
                onClicked: {
                    row.soundState.raise()
                    row.keepFocus(raiseButton)
                }
            }
            Kit.TextButton {
                id: resetButton
                objectName: "delayReset"
                text: L.devDelayReset
                enabled: row.soundState.canReset
                onClicked: {
                    row.soundState.reset()
                    row.keepFocus(resetButton)
                }
            }
        }
    }
    Text {
        x: 16
        width: row.width - 32
        text: L.devDelayLine
        font: ThemeText.listSubtitle
        color: Ov.muted
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Kit.RemoteSlider {
        id: slider
        x: 8
        width: row.width - 16
        Kit.FocusSlider {
            objectName: "delaySlider"
            from: -500
            to: 500
            stepSize: 10
            snapMode: Slider.SnapAlways
            value: row.soundState.delay
            onMoved: row.soundState.slide(value)
        }
    }
}
