import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The sound page: output and audio format (with the formats a receiver
// decodes while sound passes through), the audio delay and night mode.
// Every change is stored on this device at once.
Column {
    id: page
    objectName: "soundBody"
    width: parent ? parent.width : 480

    SoundState { id: sound }

    Kit.Section {
        width: page.width
        title: L.devOutputAndFormat
        Choice {
            objectName: "audioOutput"
            icon: "speaker"
            label: L.devOutput
            value: sound.output
            options: sound.outputs
            onPicked: (value) => sound.setOutput(value)
        }
        Choice {
            objectName: "audioMode"
            icon: "surround_sound"
            label: L.devAudioFormat
            value: sound.mode
            options: sound.modes
            onPicked: (value) => sound.setMode(value)
        }
        Column {
            objectName: "passthroughFormats"
            visible: sound.passthrough
            width: parent ? parent.width : 0
            Kit.Label {
                x: 16
                topPadding: 8
                bottomPadding: 4
                text: L.devReceiverFormats
            }
            Repeater {
                model: sound.formats
                SwitchRow {
                    required property var modelData
                    objectName: "format-" + modelData.format
                    width: parent ? parent.width : 0
                    icon: "graphic_eq"
                    label: modelData.label
                    checked: modelData.on
                    enabled: modelData.enabled
                    labelColor: enabled ? Ov.text : Ov.subtle
                    onToggled: (on) => sound.setFormat(modelData.format, on)
                }
            }
            Text {
                objectName: "spdifNote"
                visible: sound.spdif
                x: 16
                width: parent.width - 32
                topPadding: 4
                bottomPadding: 12
                text: L.devSpdifNote
                font: ThemeText.listSubtitle
                color: Ov.muted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }
    Kit.Section {
        width: page.width
        title: L.devSync
        DelayRow { soundState: sound }
    }
    Kit.Section {
        width: page.width
        title: L.devVolume
        SwitchRow {
            objectName: "nightMode"
            icon: "nights_stay"
            label: L.devNightMode
            line: L.devNightModeLine
            checked: sound.nightMode
            enabled: sound.nightModeEnabled
            opacity: enabled ? 1 : 0.55
            onToggled: (on) => sound.setNightMode(on)
        }
    }
}
