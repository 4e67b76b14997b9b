import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The wide layout's menu: the logo, the profile box, a row for every
// destination (a divider before Settings), the notifications row and
// "Join a watch party".
Rectangle {
    id: menu
    required property ShellState shellState
    // Follows the selected row, so the shell can give it the focus.
    property Kit.FocusNode selectedNode: Kit.FocusNode { debugLabel: "menuSelected" }
    // A bar at the window's edge for the arrows: entered with Left only,
    // on the selected row.
    readonly property string focusEdge: "left"
    readonly property Item focusEntry: selectedNode.item
    signal profileMenu()
    signal notifications()
    signal joinParty()

    // Moves the focus into the shown page at the place it names; false when
    // the page names none. Null: no page to enter.
    property var enterPage: null

    width: 232
    color: Ov.surface

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Ov.line
    }

    Column {
        id: top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 14
        anchors.topMargin: 20

        Kit.OrveloLogo {
            x: 10
            height: 30
        }
        Item { width: 1; height: 18 }
        Kit.Pickable {
            objectName: "profileBox"
            visible: menu.shellState.hasProfile
            width: parent.width
            radius: 14
            focusScale: 1
            onTap: menu.profileMenu()
            Rectangle {
                width: parent.width
                implicitHeight: box.implicitHeight + 16
                radius: 14
                color: Ov.raised
                border.width: 1
                border.color: Ov.line
                Row {
                    id: box
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 16
                    spacing: 12
                    Kit.ProfileAvatar {
                        profile: menu.shellState.profile
                        size: 36
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Column {
                        width: box.width - 36 - 24 - 2 * box.spacing
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            width: parent.width
                            text: menu.shellState.profile.name || ""
                            font.family: ThemeText.family
                            font.pixelSize: 15
                            font.weight: 600
                            color: Ov.text
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                        }
                        Text {
                            width: parent.width
                            text: L.profileMenu
                            font: ThemeText.bodySmall
                            color: Ov.subtle
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                        }
                    }
                    Kit.Icon {
                        name: "expand_more"
                        size: 24
                        color: Ov.muted
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
        Item { width: 1; height: menu.shellState.hasProfile ? 16 : 0 }
    }

    Flickable {
        id: scroller
        objectName: "menuScroller"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 14
        anchors.bottomMargin: 16
        contentHeight: rows.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: rows
            width: scroller.width
            Repeater {
                model: menu.shellState
                Column {
                    required property int index
                    required property string icon
                    required property string label
                    required property bool selected
                    required property bool divider
                    width: rows.width
                    Item {
                        visible: divider
                        width: parent.width
                        height: 24
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            height: 1
                            color: Ov.line
                        }
                    }
                    MenuItem {
                        width: parent.width
                        icon: parent.icon
                        label: parent.label
                        selected: parent.selected
                        focusNode: parent.selected ? menu.selectedNode : null
                        onAction: menu.shellState.currentIndex = parent.index
                        // Right from the shown destination's row enters its
                        // page where the page says (the settings' shown
                        // category), not at whatever stands level with it.
                        Keys.onRightPressed: event => {
                            event.accepted = parent.selected && menu.enterPage !== null && menu.enterPage()
                        }
                    }
                }
            }
            MenuItem {
                objectName: "notificationsRow"
                width: rows.width
                icon: UnreadNotifications.count < 1 ? "notifications" : "notifications_active"
                label: L.navNotifications
                count: UnreadNotifications.count
                onAction: menu.notifications()
            }
            MenuItem {
                width: rows.width
                icon: "group"
                label: L.joinWatchParty
                onAction: menu.joinParty()
            }
        }
    }
}
