import QtQuick
import Orvelo.Core

// The media requests page. Not in this build yet.
PendingPage {
    title: L.navRequests
}
