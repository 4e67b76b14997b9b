import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import Orvelo.Core
import Orvelo.Kit as Kit

// The root view: the stage switcher as the navigator's first page, with the
// application-wide keys and the mouse's back button around it. The keys
// below fall through from the focused element: they run only when it did
// not take the key itself.
FocusScope {
    id: app
    focus: true

    // The app theme: the session's palette whatever the system's light or
    // dark setting; a change takes 200 ms, linear (Ov switches at the
    // midpoint, the toolkit's colours blend). The texts follow the
    // session's locale.
    Ov.palette: Session.palette
    Ov.changeDuration: 200
    M.Material.theme: Ov.themePalette.isDark ? M.Material.Dark : M.Material.Light
    M.Material.primary: Ov.themePalette.bulb
    M.Material.accent: Ov.themePalette.bulb
    M.Material.background: Ov.themePalette.surface
    M.Material.foreground: Ov.themePalette.text
    Binding { target: L; property: "locale"; value: Session.locale }

    // The window's focus model: arrows, Tab, the OK keys and Space below
    // every element's own keys.
    Component.onCompleted: Kit.FocusNavigator.install(app)

    // Closes the topmost dialog, else pops the top page when it allows it;
    // nothing while only the first page stands and keeps no request, nor
    // while the screen-time block covers the pages.
    function goBack() {
        return gate.blocked ? false : Navigator.goBack()
    }

    Rectangle {
        anchors.fill: parent
        color: Ov.themePalette.ink
    }

    // The screen-time gate around the navigator: its banner, and the block
    // page over everything while the profile is blocked.
    ScreenTimeGate {
        id: gate
        anchors.fill: parent
        focus: true

        // Shows the Navigator's pages; the Navigator owns them.
        StackView {
            id: navigator
            anchors.fill: parent
            focus: true
            initialItem: StageSwitcher {}
            Component.onCompleted: Navigator.attach(navigator, navigator.currentItem)

            Connections {
                target: Navigator
                enabled: Navigator.view === navigator
                function onPushed(page) { navigator.push(page) }
                function onReplaced(page, animated) {
                    navigator.replace(page, {}, animated ? StackView.ReplaceTransition : StackView.Immediate)
                }
                function onPoppedTo(page) { navigator.pop(page) }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onPressed: app.goBack()
    }

    // The window's one message bar.
    Kit.MessageBarHost {}

    // The dialogs that C++ awaits (DialogService).
    DialogHost {}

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
        case Qt.Key_PageDown:
        case Qt.Key_ChannelDown:
            Kit.FocusNavigator.pageFocus(app, Kit.FocusNavigator.Down)
            event.accepted = true
            break
        case Qt.Key_PageUp:
        case Qt.Key_ChannelUp:
            Kit.FocusNavigator.pageFocus(app, Kit.FocusNavigator.Up)
            event.accepted = true
            break
        }
    }
}
