import QtQuick
import Orvelo.Core

// The Live TV page. Not in this build yet.
PendingPage {
    title: L.navLiveTv
}
