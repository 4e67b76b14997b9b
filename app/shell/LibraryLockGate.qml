import QtQuick
import Orvelo.Core

// Stands between the shell and a library's page: the page of the open
// library (`pageName`, made with the library), or, while the library is
// locked on this device, the PIN pad that opens it. The PIN pad is not in
// this build yet: a locked library shows its title and that notice, never
// its page.
FocusScope {
    id: gate
    property var library
    // null: no lock; true: locked here; false: has a lock and is open here.
    property var locked: null
    property string pageName

    Loader {
        anchors.fill: parent
        focus: true
        active: gate.locked !== true
        Component.onCompleted: setSource(Pages.url(gate.pageName), { library: gate.library })
    }
    PendingPage {
        anchors.fill: parent
        visible: gate.locked === true
        title: gate.library ? gate.library.name : ""
    }
}
