import QtQuick
import Orvelo.Core

// The settings page. Not in this build yet.
PendingPage {
    title: L.navSettings
}
