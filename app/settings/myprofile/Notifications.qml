import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The profile's notification switches, the way to the notifications page
// and, for the main profile, the newsletter.
Column {
    id: page
    objectName: "notificationsBody"
    width: parent ? parent.width : 480

    ProfilePageState { id: settings }

    Kit.Section {
        width: page.width
        SwitchRow {
            objectName: "notifyInApp"
            icon: "notifications_none"
            label: L.setNotifyInApp
            line: L.setNotifyInAppLine
            checked: settings.values.notifyInApp
            onToggled: (on) => settings.savePreference("notifyInApp", on)
        }
        SwitchRow {
            objectName: "notifyEmail"
            icon: "mail"
            label: L.setNotifyEmail
            checked: settings.values.notifyEmail
            onToggled: (on) => settings.savePreference("notifyEmail", on)
        }
        SettingsRow {
            objectName: "openNotifications"
            icon: "inbox"
            label: L.setOpenNotifications
            onTap: Navigator.pushPage("notifications", {}, page)
        }
        // The newsletter is the main profile's.
        Loader {
            objectName: "newsletterLoader"
            active: settings.isMain
            visible: active && item !== null && item.tileState.shown
            width: page.width
            height: visible ? item.implicitHeight : 0
            sourceComponent: NewsletterTile {}
        }
    }
}
