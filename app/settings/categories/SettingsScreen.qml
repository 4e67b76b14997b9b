import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core

// The settings destination: from a width of 900 the category list beside
// the shown category, narrower the overview with its search. Crossing the
// width makes the other layout afresh (neither the selection nor the
// search is carried over).
FocusScope {
    id: screen
    objectName: "settingsScreen"

    readonly property bool twoPane: width >= 900
    readonly property alias layout: loader.item

    // From the side menu the focus enters at the shown category's row.
    function enterFromMenu() {
        return loader.item !== null && typeof loader.item.enterFromMenu === "function"
               && loader.item.enterFromMenu()
    }

    // Pushed as a page of its own (not a destination of the shell) it
    // opens with the focus on the shown category's row.
    property bool opened: false
    StackView.onActivated: {
        if (!screen.opened)
            screen.opened = screen.enterFromMenu()
    }

    Loader {
        id: loader
        anchors.fill: parent
        focus: true
        sourceComponent: screen.twoPane ? twoPaneLayout : overviewLayout
    }

    Component {
        id: twoPaneLayout
        SettingsTwoPane {}
    }
    Component {
        id: overviewLayout
        SettingsOverview {}
    }
}
