import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The narrow settings layout: the profile card, the search field and the
// categories by group (or those that match the search); a row opens its
// category as a page of its own.
FocusScope {
    id: layout
    objectName: "settingsOverview"

    readonly property alias screenState: settings

    SettingsScreenState { id: settings }
    ProfileMenu { id: profileMenu }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 16
            y: 20
            width: scroller.width - 32
            spacing: 12

            Text {
                text: L.navSettings.toUpperCase()
                font: ThemeText.headlineMedium
                color: Ov.text
                textFormat: Text.PlainText
            }
            Kit.Pickable {
                id: card
                objectName: "profileCard"
                visible: settings.signedIn
                width: column.width
                radius: 18
                onTap: profileMenu.open()
                Rectangle {
                    width: card.width - 6
                    implicitHeight: 44 + 24
                    radius: 16
                    color: Ov.surface
                    border.width: 1
                    border.color: Ov.line
                    Kit.ProfileAvatar {
                        id: avatar
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        profile: settings.profile
                        size: 44
                    }
                    Column {
                        anchors.left: avatar.right
                        anchors.leftMargin: 12
                        anchors.right: unfold.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            width: parent.width
                            text: settings.profile.name || ""
                            font.family: ThemeText.listTitle.family
                            font.pixelSize: ThemeText.listTitle.pixelSize
                            font.bold: true
                            color: Ov.text
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                        Text {
                            width: parent.width
                            text: settings.username
                            font: ThemeText.listSubtitle
                            color: Ov.muted
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                    }
                    Kit.Icon {
                        id: unfold
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "unfold_more"
                        color: Ov.muted
                    }
                }
            }
            Item {
                width: column.width
                height: search.height
                // The clear button stands beside the field, not over it, so
                // Right at the end of the text reaches it.
                Kit.Field {
                    id: search
                    objectName: "settingsSearch"
                    width: parent.width - (clear.visible ? clear.width + 8 : 0)
                    icon: "search"
                    label: L.setSearch
                    enterKeyType: Qt.EnterKeySearch
                    onTextChanged: settings.query = text
                }
                Kit.IconButton {
                    id: clear
                    objectName: "settingsSearchClear"
                    visible: settings.searching
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    text: L.setSearchClear
                    // It hides with the text: the field takes the focus on.
                    onClicked: {
                        search.text = ""
                        search.forceActiveFocus()
                    }
                }
            }
            Item { width: 1; height: 4 }
            Repeater {
                model: settings.groups
                Kit.Section {
                    id: group
                    required property var modelData
                    width: column.width
                    title: modelData.title
                    Repeater {
                        model: group.modelData.categories
                        Kit.Pickable {
                            id: row
                            required property var modelData
                            objectName: "overviewRow-" + modelData.id
                            width: parent ? parent.width : column.width
                            radius: 14
                            onTap: settings.openCategory(modelData.id, layout)
                            Item {
                                width: row.width - 6
                                implicitHeight: Math.max(60, texts.implicitHeight + 16)
                                Tile {
                                    id: tile
                                    x: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    size: 38
                                    icon: row.modelData.icon
                                    tint: Ov[row.modelData.tint] !== undefined ? Ov[row.modelData.tint]
                                                                              : row.modelData.tint
                                }
                                Column {
                                    id: texts
                                    anchors.left: tile.right
                                    anchors.leftMargin: 12
                                    anchors.right: chevron.left
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    Text {
                                        width: parent.width
                                        text: row.modelData.title
                                        font.family: ThemeText.listTitle.family
                                        font.pixelSize: ThemeText.listTitle.pixelSize
                                        font.weight: 600
                                        color: Ov.text
                                        elide: Text.ElideRight
                                        textFormat: Text.PlainText
                                    }
                                    Text {
                                        width: parent.width
                                        visible: text !== ""
                                        text: row.modelData.summary
                                        font: ThemeText.listSubtitle
                                        color: Ov.subtle
                                        maximumLineCount: 1
                                        elide: Text.ElideRight
                                        textFormat: Text.PlainText
                                    }
                                }
                                Kit.Icon {
                                    id: chevron
                                    anchors.right: parent.right
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "chevron_right"
                                    color: Ov.muted
                                }
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "settingsNoMatch"
                visible: settings.noMatch !== ""
                width: column.width
                text: settings.noMatch
                font: ThemeText.bodyMedium
                color: Ov.subtle
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Kit.Section {
                objectName: "signOutSection"
                visible: !settings.searching
                width: column.width
                SettingsRow {
                    objectName: "signOutRow"
                    icon: "logout"
                    label: L.setSignOut
                    onTap: settings.signOut()
                }
                SettingsRow {
                    objectName: "changeServerRow"
                    icon: "dns"
                    label: L.setChangeServer
                    onTap: settings.changeServer()
                }
            }
        }
    }
}
