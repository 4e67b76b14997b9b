import QtQuick
import Orvelo.Core

// The notifications page, pushed through openAccountPage. Not in this
// build yet.
PendingPage {
    standalone: true
    title: L.navNotifications
}
