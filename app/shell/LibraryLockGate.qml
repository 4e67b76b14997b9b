import QtQuick
import Orvelo
import Orvelo.Core

// Stands between the shell and a library's page: the page of the open
// library (`pageName`, made with the library and, for a library with a
// lock, the action that locks it again), or, while the library is locked
// on this device, the PIN pad that opens it. Every unlock builds the page
// afresh (its objectName is the gate's page key, "open-<unlocks>").
FocusScope {
    id: gate
    property var library
    // null: no lock; true: locked here; false: has a lock and is open here.
    property var locked: null
    property string pageName

    readonly property LibraryLockGateState gateState: gateModel

    LibraryLockGateState {
        id: gateModel
        lockState: gate.locked
        library: gate.library
    }

    Loader {
        id: pageLoader
        objectName: "gatePage"
        anchors.fill: parent
        focus: !gateModel.locked
        Component.onCompleted: load()
        function load() {
            if (gateModel.locked) {
                source = ""
                return
            }
            const properties = { objectName: gateModel.pageKey, library: gateModel.openLibrary }
            // Only a library with a lock can be locked again.
            if (gateModel.hasLock)
                properties.lockAgain = function() { gateModel.lockAgain() }
            setSource(Pages.url(gate.pageName), properties)
        }
        Connections {
            target: gateModel
            function onLockedChanged() { pageLoader.load() }
        }
    }
    Loader {
        objectName: "gatePad"
        anchors.fill: parent
        focus: gateModel.locked
        active: gateModel.locked
        sourceComponent: LibraryPinPad {
            library: gateModel.library
            onUnlocked: gateModel.unlocked()
        }
    }
}
