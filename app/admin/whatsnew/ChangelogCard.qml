import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The card of one changelog entry (`entry`: ChangelogEntry::toVariant):
// version, date and badges, the apps' version, then the change lines of
// the active language. It takes the focus (activating it does nothing) and
// shows it with a thick accent outline; with `initialFocus` it takes the
// focus when first shown.
Rectangle {
    id: card
    property var entry: ({})
    property bool initialFocus: false

    objectName: "changelogCard"
    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: Ov.surface
    border.width: card.activeFocus ? 2 : 1
    border.color: card.activeFocus ? Ov.bulb : Ov.line
    activeFocusOnTab: true

    Kit.FocusNode {
        id: node
        item: card
    }
    Component.onCompleted: {
        if (card.initialFocus)
            node.requestFocus()
    }

    component Badge: Rectangle {
        property alias text: label.text
        property color tint
        implicitWidth: label.implicitWidth + 16
        implicitHeight: label.implicitHeight + 8
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: tint
        Kit.Label {
            id: label
            anchors.centerIn: parent
            color: parent.tint
        }
    }

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 10

        Flow {
            width: parent.width
            spacing: 10
            Text {
                objectName: "changelogVersion"
                text: card.entry.version || ""
                font.family: ThemeText.monoFamily
                font.pixelSize: 16
                color: Ov.text
                textFormat: Text.PlainText
            }
            Text {
                objectName: "changelogDate"
                visible: !!card.entry.date
                text: card.entry.date ? (L.language, Kit.ShortDate.of(card.entry.date)) : ""
                font: ThemeText.bodyMedium
                color: Ov.muted
                textFormat: Text.PlainText
            }
            Badge {
                objectName: "badgeInstalled"
                visible: card.entry.installed === true
                text: L.changelogInstalled
                tint: Ov.ok
            }
            Badge {
                objectName: "badgeAvailable"
                visible: card.entry.available === true
                text: L.changelogAvailable
                tint: Ov.bulb
            }
            Badge {
                objectName: "badgeTest"
                visible: card.entry.preRelease === true
                text: L.changelogTest
                tint: Ov.subtle
            }
            Badge {
                objectName: "badgeThisApp"
                visible: card.entry.thisApp === true
                text: L.changelogThisApp
                tint: Ov.bulbBright
            }
        }
        Text {
            objectName: "changelogApps"
            width: parent.width
            visible: card.entry.appVersion !== undefined && card.entry.appVersion !== null
            text: visible ? L.changelogApps.arg(card.entry.appVersion) : ""
            font.family: ThemeText.family
            font.pixelSize: 13
            color: Ov.subtle
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Repeater {
            model: (L.language, Changelog.groups(card.entry, L.language))
            Column {
                required property var modelData
                width: column.width
                spacing: 6
                Kit.Label {
                    visible: modelData.title !== null && modelData.title !== undefined
                    text: visible ? modelData.title : ""
                    color: Ov.bulb
                }
                Item {
                    visible: modelData.title === null || modelData.title === undefined
                    width: 1
                    height: 4
                }
                Repeater {
                    model: modelData.items
                    Row {
                        required property string modelData
                        width: column.width
                        spacing: 10
                        Rectangle {
                            y: 9
                            width: 6
                            height: 6
                            radius: 3
                            color: Ov.muted
                        }
                        RichLine {
                            objectName: "changelogLine"
                            width: parent.width - 16
                            line: modelData
                        }
                    }
                }
            }
        }
    }
}
