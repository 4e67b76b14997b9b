import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The appearance page: a card per palette, each in its own colours (the
// active one ringed in the accent and checked), and the interface
// language. Both choices follow the profile while signed in.
Column {
    id: page
    objectName: "appearanceBody"
    width: parent ? parent.width : 480

    AppearanceState { id: appearance }

    Kit.Section {
        width: page.width
        Column {
            width: parent ? parent.width : 0
            padding: 16
            spacing: 4
            Text {
                width: parent.width - 32
                text: L.devColourTheme
                font: ThemeText.listTitle
                color: Ov.text
                textFormat: Text.PlainText
            }
            Text {
                width: parent.width - 32
                text: L.devColourThemeLine
                font: ThemeText.listSubtitle
                color: Ov.muted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Item { width: 1; height: 8 }
            Kit.FocusGroup {
                width: parent.width - 32
                height: cards.height
                Flow {
                    id: cards
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: appearance.paletteRows
                        delegate: Kit.Pickable {
                            id: card
                            required property var row
                            readonly property var modelData: row
                            readonly property var colours: modelData.palette
                            objectName: "palette-" + modelData.id
                            radius: 14
                            onTap: appearance.setTheme(modelData.id)
                            Accessible.name: modelData.name
                            Rectangle {
                                objectName: "paletteCard"
                                readonly property bool active: card.modelData.active
                                width: 118
                                height: cardColumn.implicitHeight + 24
                                radius: 12
                                color: card.colours.surface
                                border.width: active ? 2 : 1
                                border.color: active ? Ov.bulb : card.colours.line
                                Column {
                                    id: cardColumn
                                    x: 12
                                    y: 12
                                    width: parent.width - 24
                                    spacing: 8
                                    Row {
                                        spacing: 4
                                        Repeater {
                                            model: [card.colours.ink, card.colours.bulb, card.colours.text]
                                            Rectangle {
                                                required property color modelData
                                                width: 18
                                                height: 18
                                                radius: 9
                                                color: modelData
                                                border.width: 1
                                                border.color: card.colours.lineStrong
                                            }
                                        }
                                        Item { width: 4; height: 1 }
                                        Kit.Icon {
                                            objectName: "paletteCheck"
                                            visible: card.modelData.active
                                            name: "check_circle"
                                            size: 18
                                            color: card.colours.bulb
                                        }
                                    }
                                    Text {
                                        width: parent.width
                                        text: card.modelData.name
                                        font: ThemeText.listTitle
                                        color: card.colours.text
                                        elide: Text.ElideRight
                                        textFormat: Text.PlainText
                                    }
                                    Text {
                                        width: parent.width
                                        text: card.modelData.dark ? L.devDark : L.devLight
                                        font: ThemeText.bodySmall
                                        color: card.colours.subtle
                                        textFormat: Text.PlainText
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        Choice {
            objectName: "language"
            icon: "translate"
            label: L.devLanguage
            value: appearance.language
            options: appearance.languages
            onPicked: (value) => appearance.setLanguage(value)
        }
    }
}
