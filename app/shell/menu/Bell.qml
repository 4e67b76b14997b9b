import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The narrow layout's notification bell: outlined while nothing is unread,
// ringing with a count badge otherwise.
Kit.Pickable {
    id: bell
    readonly property int count: UnreadNotifications.count
    signal action()

    objectName: "bell"
    radius: 24
    focusScale: 1.04
    onTap: bell.action()

    Kit.FocusTip {
        parent: bell
        text: L.navNotifications
        shown: bell.hovered || bell.activeFocus
    }

    Item {
        width: 42
        height: 42
        Kit.Icon {
            anchors.centerIn: parent
            name: bell.count < 1 ? "notifications_none" : "notifications_active"
            size: 26
        }
        Count {
            objectName: "bellBadge"
            visible: bell.count > 0
            count: bell.count
            x: parent.width - width + 2
            y: -2
        }
    }
}
