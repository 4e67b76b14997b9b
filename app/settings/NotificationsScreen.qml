import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The notifications page: the latest notifications, then the followed
// series with their Unfollow buttons. Opening it marks the notifications
// read; the lines keep their "New" marks for this visit.
AccountPage {
    id: page
    objectName: "notificationsScreen"
    title: L.notifyTitle

    readonly property alias pageState: notifications

    NotificationsScreenState {
        id: notifications
    }

    Component.onCompleted: Qt.callLater(notifications.load)

    actions: [
        Kit.TextButton {
            objectName: "notificationsClearAll"
            visible: notifications.loaded && notifications.lines.length > 0
            iconName: "delete_sweep"
            text: L.notifyClearAll
            onClicked: notifications.clear()
        }
    ]

    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentHeight: body.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            width: scroller.width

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
            Repeater {
                model: notifications.lines.length
                AccountLine {
                    id: line
                    required property int index
                    readonly property var notice: notifications.lines[index] || ({})
                    objectName: "notificationLine-" + index
                    title: notice.title || ""
                    subtitle: notice.subtitle || ""
                    poster: notice.poster
                    badge: notice.isNew ? L.notifyNew : ""
                    autofocus: index === 0 && notice.openable === true
                    onTap: {
                        if (notice.openable)
                            notifications.openLine(index, line)
                    }
                }
            }
            Column {
                width: parent.width
                visible: notifications.follows.length > 0
                Item { width: 1; height: 24 }
                Kit.Label {
                    objectName: "notificationsFollowing"
                    text: L.notifyFollowing
                }
                Item { width: 1; height: 8 }
                Repeater {
                    model: notifications.follows.length
                    AccountLine {
                        id: follow
                        required property int index
                        readonly property var series: notifications.follows[index] || ({})
                        objectName: "followLine-" + index
                        title: series.title || ""
                        subtitle: series.subtitle || ""
                        poster: series.poster
                        trailing: [
                            Kit.IconButton {
                                objectName: "unfollow-" + follow.index
                                iconName: "notifications_off"
                                text: L.notifyUnfollow
                                onClicked: notifications.unfollow(follow.index)
                            }
                        ]
                        onTap: notifications.openFollow(index, follow)
                    }
                }
            }
        }
    }
}
