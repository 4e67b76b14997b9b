import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The player's settings panel: version, quality, speed, audio delay, and
// the info and problem rows. Its model (SettingsPanelState) decides what
// shows and answers the panel.
Flickable {
    id: panel
    property SettingsPanelState model

    contentHeight: column.height + 24
    clip: true

    Column {
        id: column
        width: panel.width
        spacing: 2

        PanelTabs {
            settingsActive: true
            onSwitchTab: panel.model.switchTab()
            onClose: panel.model.close()
        }

        PanelHeading {
            visible: panel.model.versions.length > 0
            heading: L.panelVersion
        }
        Repeater {
            model: panel.model.versions
            PanelOption {
                objectName: "version-" + index
                label: modelData.label
                selected: modelData.selected
                autofocus: modelData.autofocus
                onTap: panel.model.pickVersion(index)
            }
        }

        PanelHeading {
            visible: panel.model.qualities.length > 0
            heading: L.panelQuality
        }
        Repeater {
            model: panel.model.qualities
            PanelOption {
                objectName: "quality-" + index
                label: modelData.label
                selected: modelData.selected
                onTap: panel.model.pickQuality(index)
            }
        }

        PanelHeading {
            visible: panel.model.speedShown
            heading: L.panelSpeed
        }
        Flow {
            visible: panel.model.speedShown
            x: 12
            width: parent.width - 24
            spacing: 8
            Repeater {
                model: panel.model.speeds
                Kit.Chip {
                    objectName: "speed-" + index
                    text: modelData.label
                    selected: modelData.selected
                    autofocus: modelData.autofocus
                    onTap: panel.model.pickSpeed(index)
                }
            }
        }

        PanelHeading { heading: L.panelAudioDelay }
        Item {
            width: parent.width
            height: 52
            Kit.OutlinedButton {
                objectName: "delayDown"
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "−"
                onClicked: panel.model.delayDown()
            }
            Text {
                objectName: "delayValue"
                anchors.centerIn: parent
                text: panel.model.delayText
                textFormat: Text.PlainText
                font.family: "JetBrains Mono"
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Ov.text
            }
            Kit.OutlinedButton {
                objectName: "delayUp"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "+"
                onClicked: panel.model.delayUp()
            }
        }

        PanelHeading { heading: L.panelInfo }
        Text {
            x: 20
            width: parent.width - 40
            bottomPadding: 8
            text: panel.model.methodText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Ov.muted
        }
        PanelOption {
            objectName: "nerds"
            label: L.panelNerds
            iconName: "insights"
            selected: panel.model.statsShown
            onTap: panel.model.toggleNerds()
        }
        PanelOption {
            objectName: "badPicture"
            visible: panel.model.badPictureShown
            label: L.panelBadPicture
            iconName: "broken_image"
            onTap: panel.model.badPicture()
        }
    }
}
