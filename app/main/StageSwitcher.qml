import QtQuick
import Orvelo.Core

// Shows the screen of the session's stage and cross-fades to the next one
// over 280 ms when the stage changes; a notification that leaves the stage
// as it is keeps the current screen.
FocusScope {
    id: switcher
    objectName: "stageSwitcher"

    readonly property int stage: Session.stage
    // The stage whose screen stands in front.
    property int currentStage: -1
    property Item current: null
    // Children that are not screens.
    readonly property int fixedChildren: 0

    onStageChanged: show()
    Component.onCompleted: show()

    function componentFor(stage) {
        switch (stage) {
        case Stage.Connect: return connectScreen
        case Stage.Login: return loginScreen
        case Stage.Profiles: return profilesScreen
        case Stage.Ready: return shell
        default: return splash
        }
    }

    function show() {
        if (current && currentStage === stage)
            return
        currentStage = stage
        const previous = current
        // The first screen stands at once: the first frame shows it.
        const next = holder.createObject(switcher, { screen: componentFor(stage),
                                                     opacity: previous ? 0 : 1 })
        current = next
        next.focus = true
        next.opacity = 1
        if (previous) {
            // The screen that fades out takes no input and no focus: a late
            // focus request of its own would leave the new one without it.
            previous.enabled = false
            previous.opacity = 0
            previous.retire()
        }
    }

    Component {
        id: holder
        FocusScope {
            id: box
            property Component screen
            anchors.fill: parent
            opacity: 0
            Behavior on opacity { NumberAnimation { duration: 280; easing.type: Easing.Linear } }
            function retire() { removal.start() }
            Timer { id: removal; interval: 300; onTriggered: box.destroy() }
            Loader {
                anchors.fill: parent
                focus: true
                sourceComponent: box.screen
            }
        }
    }

    Component { id: splash; Splash {} }
    Component { id: connectScreen; ConnectScreen {} }
    Component { id: loginScreen; LoginScreen {} }
    Component { id: profilesScreen; ProfilesScreen {} }
    Component { id: shell; Shell {} }
}
