import QtQuick
import Orvelo.Core

// The watch lists page. Not in this build yet.
PendingPage {
    title: L.navWatchlist
}
