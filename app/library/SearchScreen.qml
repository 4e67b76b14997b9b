import QtQuick
import Orvelo.Core

// The search page; `requests` is the server's requests switch. Not in this build yet.
PendingPage {
    property bool requests: false
    title: L.navSearch
}
