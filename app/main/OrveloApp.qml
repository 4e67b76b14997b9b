import QtQuick
import QtQuick.Controls
import Orvelo.Core

// The root view: the stage switcher as the navigator's first page, with the
// application-wide keys and the mouse's back button around it. The keys
// below fall through from the focused element: they run only when it did
// not take the key itself.
FocusScope {
    id: app
    focus: true

    // Pops the top page when it allows it; nothing while only the first
    // page stands.
    function goBack() {
        if (navigator.depth > 1) {
            navigator.pop()
            return true
        }
        return false
    }

    Rectangle {
        anchors.fill: parent
        color: "#0E0D0C"
    }

    StackView {
        id: navigator
        anchors.fill: parent
        focus: true
        initialItem: StageSwitcher {}
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onPressed: app.goBack()
    }

    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_F11:
            AppWindow.toggle()
            event.accepted = true
            break
        case Qt.Key_Escape:
        case Qt.Key_Back:
            if (!event.isAutoRepeat)
                app.goBack()
            event.accepted = true
            break
        }
    }
}
