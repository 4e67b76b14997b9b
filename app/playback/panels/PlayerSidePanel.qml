import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The player's side panel ("playerPanel" requests of the DialogService): it
// slides in from the right edge over the video and shows the settings panel
// or the track sheet, by its model. A tap outside or a back key closes it
// without an answer; the model answers it otherwise.
Popup {
    id: frame
    property int requestId: -1
    property var args: ({})
    property QtObject model

    parent: Overlay.overlay
    readonly property real panelWidth: parent ? Math.min(420, parent.width * 0.92) : 420
    x: parent ? parent.width - width : 0
    y: 0
    width: panelWidth
    height: parent ? parent.height : 600
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    enter: Transition {
        NumberAnimation {
            property: "x"
            from: frame.parent ? frame.parent.width : 0
            to: frame.parent ? frame.parent.width - frame.width : 0
            duration: 220
            easing.type: Easing.OutCubic
        }
    }

    property Item focusBefore: null
    onAboutToShow: {
        const window = frame.parent ? frame.parent.Window.window : null
        frame.focusBefore = window ? window.activeFocusItem : null
    }
    onOpened: Navigator.addDialog(frame)
    onClosed: {
        Navigator.removeDialog(frame)
        Kit.FocusNavigator.giveFocusBack(frame.focusBefore)
        frame.focusBefore = null
    }
    Component.onDestruction: DialogService.release(frame.requestId)

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.35)
        Accessible.name: L.close
    }

    background: Kit.VideoTheme {
        Rectangle {
            anchors.fill: parent
            color: Ov.raised
            opacity: 0.96
        }
    }

    contentItem: Kit.VideoTheme {
        FocusScope {
            anchors.fill: parent
            focus: true
            Loader {
                anchors.fill: parent
                focus: true
                sourceComponent: frame.model && frame.model.settingsActive ? settingsView : tracksView
            }
        }
    }

    Component {
        id: settingsView
        PlayerSettingsPanel { model: frame.model }
    }
    Component {
        id: tracksView
        TrackSheet { model: frame.model }
    }
}
