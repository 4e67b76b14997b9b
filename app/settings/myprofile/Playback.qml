import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The profile's playback switches; each change goes to the account at once.
Column {
    id: page
    objectName: "playbackBody"
    width: parent ? parent.width : 480

    ProfilePageState { id: settings }

    Kit.Section {
        width: page.width
        SwitchRow {
            objectName: "autoplayNext"
            icon: "skip_next"
            label: L.setAutoplayNext
            checked: settings.values.autoplayNext
            onToggled: (on) => settings.savePreference("autoplayNext", on)
        }
        SwitchRow {
            objectName: "autoSkipIntro"
            icon: "fast_forward"
            label: L.setAutoSkipIntro
            checked: settings.values.autoSkipIntro
            onToggled: (on) => settings.savePreference("autoSkipIntro", on)
        }
    }
}
