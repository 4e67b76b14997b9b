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

    // The file of each stage's screen: a screen's QML is read when its
    // stage first comes, so the start reads the splash alone.
    function screenFor(stage) {
        switch (stage) {
        case Stage.Connect: return "ConnectScreen.qml"
        case Stage.Login: return "LoginScreen.qml"
        case Stage.Profiles: return "ProfilesScreen.qml"
        case Stage.Ready: return "Shell.qml"
        default: return "Splash.qml"
        }
    }

    function show() {
        if (current && currentStage === stage)
            return
        currentStage = stage
        const previous = current
        // The first screen stands at once: the first frame shows it.
        const next = holder.createObject(switcher, { screen: "qrc:/Orvelo/" + screenFor(stage),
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
            property url screen
            anchors.fill: parent
            opacity: 0
            Behavior on opacity { NumberAnimation { duration: 280; easing.type: Easing.Linear } }
            function retire() { removal.start() }
            Timer { id: removal; interval: 300; onTriggered: box.destroy() }
            Loader {
                anchors.fill: parent
                focus: true
                source: box.screen
            }
        }
    }
}
