import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The wide settings layout: the categories by group on the left, the shown
// category's page on the right. The focus passing a row shows its
// category; arrow right enters the page; back in the page returns to the
// row (SettingsTwoPaneState).
FocusScope {
    id: layout
    objectName: "settingsTwoPane"

    readonly property alias screenState: settings

    // The shown category's row takes the focus.
    function enterFromMenu() {
        if (settings.shownId === "")
            return false
        settings.rowNode(settings.shownId).requestFocus()
        return true
    }

    SettingsTwoPaneState {
        id: settings
        pane: paneScope
    }

    Keys.onPressed: (event) => {
        if (settings.onKey(event.key, true, event.isAutoRepeat))
            event.accepted = true
    }
    Keys.onReleased: (event) => {
        if (settings.onKey(event.key, false, event.isAutoRepeat))
            event.accepted = true
    }

    Flickable {
        id: list
        objectName: "settingsList"
        // Entered from outside (the pane, the menu) on the shown category.
        readonly property Item focusEntry: settings.shownId === "" ? null : settings.rowNode(settings.shownId).item
        width: 330
        height: parent.height
        contentHeight: listColumn.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: listColumn
            x: 16
            y: 20
            width: list.width - 32
            spacing: 4

            Text {
                text: L.navSettings.toUpperCase()
                font: ThemeText.headlineMedium
                color: Ov.text
                textFormat: Text.PlainText
                bottomPadding: 8
            }
            Repeater {
                model: settings.categories
                Column {
                    id: entry
                    required property var modelData
                    required property int index
                    readonly property bool firstOfGroup:
                        index === 0 || settings.categories[index - 1].group !== modelData.group
                    readonly property bool isShown: modelData.id === settings.shownId
                    width: listColumn.width
                    spacing: 4

                    Kit.Label {
                        visible: entry.firstOfGroup
                        topPadding: entry.index === 0 ? 0 : 12
                        x: 4
                        text: entry.modelData.groupTitle
                    }
                    Kit.Pickable {
                        id: row
                        objectName: "settingsRow-" + entry.modelData.id
                        width: entry.width
                        radius: 14
                        focusNode: settings.rowNode(entry.modelData.id)
                        onTap: settings.select(entry.modelData.id)
                        // Up from the first category stays in the list.
                        Keys.onUpPressed: event => { event.accepted = entry.index === 0 }
                        // Right enters the pane at its first control, from
                        // whichever row.
                        Keys.onRightPressed: event => {
                            settings.enterPane()
                            event.accepted = true
                        }

                        Rectangle {
                            width: row.width - 6
                            implicitHeight: Math.max(56, rowTexts.implicitHeight + 16)
                            radius: 12
                            color: entry.isShown ? Ov.raised : "transparent"

                            Tile {
                                id: rowTile
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                size: 40
                                icon: entry.modelData.icon
                                tint: Ov[entry.modelData.tint] !== undefined ? Ov[entry.modelData.tint]
                                                                            : entry.modelData.tint
                            }
                            Column {
                                id: rowTexts
                                anchors.left: rowTile.right
                                anchors.leftMargin: 12
                                anchors.right: dot.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Text {
                                    width: parent.width
                                    text: entry.modelData.title
                                    font.family: ThemeText.listTitle.family
                                    font.pixelSize: ThemeText.listTitle.pixelSize
                                    font.weight: 600
                                    color: Ov.text
                                    maximumLineCount: 2
                                    wrapMode: Text.Wrap
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                }
                                Text {
                                    objectName: "settingsRowSummary"
                                    width: parent.width
                                    visible: text !== ""
                                    text: entry.modelData.summary
                                    font: ThemeText.listSubtitle
                                    color: Ov.subtle
                                    maximumLineCount: 2
                                    wrapMode: Text.Wrap
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                }
                            }
                            Rectangle {
                                id: dot
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: 6
                                height: 6
                                radius: 3
                                color: Ov.bulb
                                visible: entry.isShown
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 16 }
            SettingsRow {
                objectName: "signOutRow"
                width: listColumn.width
                icon: "logout"
                label: L.setSignOut
                onTap: settings.signOut()
            }
            SettingsRow {
                objectName: "changeServerRow"
                width: listColumn.width
                icon: "dns"
                label: L.setChangeServer
                onTap: settings.changeServer()
            }
        }
    }

    Rectangle {
        x: list.width
        width: 1
        height: parent.height
        color: Ov.line
    }

    FocusScope {
        id: paneScope
        objectName: "settingsPane"
        x: list.width + 1
        width: parent.width - x
        height: parent.height

        // Keyed by the shown category: another category starts its page
        // afresh.
        Repeater {
            model: [settings.shownId]
            Flickable {
                id: pane
                required property string modelData
                readonly property var category: {
                    settings.categories
                    return settings.category(modelData)
                }
                objectName: "settings-" + modelData
                width: paneScope.width
                height: paneScope.height
                contentHeight: paneColumn.height + 48
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: paneColumn
                    x: 24
                    y: 24
                    width: Math.min(pane.width - 48, 860)
                    spacing: 8

                    Kit.Label {
                        text: (pane.category.groupTitle || "") + "  \u203A  " + (pane.category.title || "")
                        color: Ov.bulb
                    }
                    Text {
                        objectName: "paneTitle"
                        width: parent.width
                        text: (pane.category.title || "").toUpperCase()
                        font: ThemeText.headlineMedium
                        color: Ov.text
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    ScopeBadge {
                        visible: (pane.category.scope || "") !== ""
                        scope: pane.category.scope || ""
                        text: {
                            settings.categories
                            return settings.scopeText(scope)
                        }
                    }
                    Item { width: 1; height: 8 }
                    CategoryBody {
                        width: paneColumn.width
                        category: pane.category
                        catalogue: settings
                    }
                }
            }
        }
    }
}
