import QtQuick
import Orvelo.Core

// The home page (a later part of the program builds it). Not in this build yet.
PendingPage {
    title: L.navHome
}
