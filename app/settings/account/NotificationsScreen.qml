import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The notifications page: the latest notifications, then the followed
// series with their Unfollow buttons. Opening it marks the notifications
// read; the lines keep their "New" marks for this visit. The lines are
// made only near the view.
AccountPage {
    id: page
    objectName: "notificationsScreen"
    title: L.notifyTitle

    readonly property alias pageState: notifications
    // The first line takes the focus once, when it first comes (not again
    // when the list scrolls it back into being).
    property bool focusPlaced: false

    NotificationsScreenState {
        id: notifications
    }

    Component.onCompleted: Qt.callLater(notifications.load)

    actions: [
        Kit.TextButton {
            objectName: "notificationsClearAll"
            visible: notifications.hasNotices
            iconName: "delete_sweep"
            text: L.notifyClearAll
            onClicked: notifications.clear()
        }
    ]

    ListView {
        id: list
        objectName: "notificationsList"
        anchors.fill: parent
        clip: true
        bottomMargin: 40
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 600
        model: notifications.rows

        header: Column {
            width: list.width

            ErrorLine {
                objectName: "notificationsError"
                width: parent.width
                visible: notifications.error !== ""
                message: L.language, Kit.ErrorText.errorText(notifications.error)
            }
            Text {
                objectName: "notificationsEmpty"
                width: parent.width
                visible: text !== ""
                bottomPadding: 24
                text: notifications.emptyText
                font: ThemeText.bodyMedium
                color: Ov.muted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }

        delegate: Loader {
            id: entry
            required property int index
            required property var row
            width: ListView.view.width
            sourceComponent: row.kind === "heading" ? heading : row.kind === "follow" ? follow : notice

            Component {
                id: notice
                AccountLine {
                    id: line
                    objectName: "notificationLine-" + entry.row.index
                    title: entry.row.title || ""
                    subtitle: entry.row.subtitle || ""
                    poster: entry.row.poster
                    badge: entry.row.isNew ? L.notifyNew : ""
                    Component.onCompleted: {
                        if (entry.index === 0 && entry.row.openable === true && !page.focusPlaced
                                && Kit.FocusNavigator.mayPlaceFocus(page)) {
                            page.focusPlaced = true
                            forceActiveFocus()
                        }
                    }
                    onTap: {
                        if (entry.row.openable)
                            notifications.openLine(entry.row.index, line)
                    }
                }
            }
            Component {
                id: heading
                Column {
                    Item { width: 1; height: 24 }
                    Kit.Label {
                        objectName: "notificationsFollowing"
                        text: L.notifyFollowing
                    }
                    Item { width: 1; height: 8 }
                }
            }
            // The Unfollow button stands beside the line, not inside it, so
            // the arrows reach it.
            Component {
                id: follow
                Item {
                    objectName: "followRow-" + entry.row.index
                    implicitHeight: line.implicitHeight

                    AccountLine {
                        id: line
                        objectName: "followLine-" + entry.row.index
                        width: parent.width - unfollow.width - 8
                        title: entry.row.title || ""
                        subtitle: entry.row.subtitle || ""
                        poster: entry.row.poster
                        onTap: notifications.openFollow(entry.row.index, line)
                    }
                    Kit.IconButton {
                        id: unfollow
                        objectName: "unfollow-" + entry.row.index
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: line.verticalCenter
                        iconName: "notifications_off"
                        text: L.notifyUnfollow
                        onClicked: notifications.unfollow(entry.row.index)
                    }
                }
            }
        }
    }
}
