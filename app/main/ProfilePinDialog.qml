import QtQuick
import Orvelo
import Orvelo.Core

// The PIN dialog of a protected profile as the dialog host shows it: it
// answers the request it was opened for and lets it go when it is closed.
PinDialog {
    property int requestId: -1
    property var args: ({})
    Component.onDestruction: DialogService.release(requestId)
}
