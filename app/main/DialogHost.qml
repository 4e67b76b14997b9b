import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// Shows the DialogService's requests in this window: a dialog of the
// request's kind, given the request's id, arguments and model. A dialog
// that closes without answering dismisses its request; a request that the
// service ends otherwise closes its dialog. A dialog releases its request
// (and so its model) when it is destroyed.
Item {
    id: host
    objectName: "dialogHost"
    // The dialogs shown, newest last.
    property var shown: []
    readonly property var newest: shown.length > 0 ? shown[shown.length - 1] : null

    // The file of each kind's dialog: the QML of a dialog is read when a
    // dialog of its kind first opens, not when the window starts.
    readonly property var kinds: ({
        "sheet": "Kit/SheetDialog.qml",
        "question": "Kit/QuestionDialog.qml",
        "text": "Kit/TextInputDialog.qml",
        "profilePin": "PinDialog.qml",
        "request": "RequestDialog.qml",
        "chooseLists": "AddToListDialog.qml",
        "shareList": "ShareListDialog.qml",
        "notice": "Kit/NoticeDialog.qml",
        "joinParty": "JoinDialog.qml",
        "partyShare": "PartyShareDialog.qml",
        "programme": "ProgrammeDialog.qml",
        "playerPanel": "PlayerSidePanel.qml",
        "subtitleSearch": "SubtitleSearchDialog.qml",
        "castDevices": "DevicePickerDialog.qml",
        "chapterPicker": "ChapterPicker.qml",
        "password": "PasswordDialog.qml",
        "fixMatch": "FixMatchDialog.qml",
        "collections": "CollectionsDialog.qml",
        "profileEdit": "ProfileDialog.qml",
        "pinEntry": "PinEntryDialog.qml",
        "addPodcast": "AddPodcastDialog.qml",
        "podcastSettings": "PodcastSettingsDialog.qml",
        "removePodcast": "RemovePodcastDialog.qml"
    })
    // The components made so far, by kind.
    property var components: ({})

    // The component of a kind's dialog, made at its first use; null for a
    // kind that has none.
    function componentOf(kind) {
        if (!host.kinds.hasOwnProperty(kind))
            return null
        if (!host.components[kind])
            host.components[kind] = Qt.createComponent("qrc:/Orvelo/" + host.kinds[kind])
        const component = host.components[kind]
        if (component.status === Component.Error) {
            console.warn(component.errorString())
            return null
        }
        return component
    }

    function remove(dialog) {
        host.shown = host.shown.filter(d => d !== dialog)
    }

    Connections {
        target: DialogService
        function onOpened(id, kind, args, model) {
            const component = host.componentOf(kind)
            if (!component) {
                console.warn("No dialog shows requests of kind", kind)
                DialogService.dismiss(id)
                return
            }
            const properties = { requestId: id, args: args }
            if (model)
                properties.model = model
            const dialog = component.createObject(host, properties)
            if (!dialog) {
                DialogService.dismiss(id)
                return
            }
            dialog.closed.connect(() => {
                // A window that closes takes the host first, and its
                // dialogs with it: a dialog that closes as it goes is
                // being destroyed already.
                if (host) {
                    host.remove(dialog)
                    dialog.destroy()
                }
                DialogService.dismiss(id)
            })
            host.shown = host.shown.concat([dialog])
            dialog.open()
        }
        function onEnded(id) {
            for (const dialog of host.shown) {
                if (dialog.requestId === id)
                    dialog.close()
            }
        }
    }
}
