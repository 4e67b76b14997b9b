import QtQuick
import Orvelo.Core

// The window's root. The first frame shows the splash's logo alone on the
// window's colour: a single texture, which even a software renderer draws
// at once. open() then loads the application behind it, whose own splash
// stands in the same place and adds the busy dots; this one goes when the
// application stands.
FocusScope {
    id: root
    focus: true
    Ov.palette: Session.palette

    function open() {
        body.active = true
    }

    Splash {
        anchors.fill: parent
        busy: false
        visible: body.status !== Loader.Ready
    }

    Loader {
        id: body
        anchors.fill: parent
        focus: true
        active: false
        source: "OrveloApp.qml"
    }
}
