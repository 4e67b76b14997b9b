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

    readonly property var kinds: ({
        "sheet": sheetDialog,
        "question": questionDialog,
        "text": textDialog,
        "profilePin": profilePinDialog,
        "request": requestDialog,
        "chooseLists": addToListDialog,
        "shareList": shareListDialog,
        "notice": noticeDialog,
        "joinParty": joinPartyDialog,
        "partyShare": partyShareDialog,
        "programme": programmeDialog,
        "playerPanel": playerPanel,
        "subtitleSearch": subtitleSearchDialog,
        "castDevices": castDevicesDialog,
        "chapterPicker": chapterPickerDialog,
        "password": passwordDialog,
        "fixMatch": fixMatchDialog,
        "collections": collectionsDialog,
        "profileEdit": profileEditDialog,
        "pinEntry": pinEntryDialog,
        "addPodcast": addPodcastDialog,
        "podcastSettings": podcastSettingsDialog,
        "removePodcast": removePodcastDialog
    })

    function remove(dialog) {
        host.shown = host.shown.filter(d => d !== dialog)
    }

    Connections {
        target: DialogService
        function onOpened(id, kind, args, model) {
            const component = host.kinds[kind]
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
                host.remove(dialog)
                DialogService.dismiss(id)
                dialog.destroy()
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

    Component { id: sheetDialog; Kit.SheetDialog {} }
    Component { id: questionDialog; Kit.QuestionDialog {} }
    Component { id: textDialog; Kit.TextInputDialog {} }
    Component { id: requestDialog; RequestDialog {} }
    Component { id: addToListDialog; AddToListDialog {} }
    Component { id: shareListDialog; ShareListDialog {} }
    Component { id: noticeDialog; Kit.NoticeDialog {} }
    Component { id: joinPartyDialog; JoinDialog {} }
    Component { id: partyShareDialog; PartyShareDialog {} }
    Component { id: programmeDialog; ProgrammeDialog {} }
    Component { id: playerPanel; PlayerSidePanel {} }
    Component { id: subtitleSearchDialog; SubtitleSearchDialog {} }
    Component { id: chapterPickerDialog; ChapterPicker {} }
    Component { id: castDevicesDialog; DevicePickerDialog {} }
    Component { id: passwordDialog; PasswordDialog {} }
    Component { id: fixMatchDialog; FixMatchDialog {} }
    Component { id: collectionsDialog; CollectionsDialog {} }
    Component { id: profileEditDialog; ProfileDialog {} }
    Component { id: pinEntryDialog; PinEntryDialog {} }
    Component { id: addPodcastDialog; AddPodcastDialog {} }
    Component { id: podcastSettingsDialog; PodcastSettingsDialog {} }
    Component { id: removePodcastDialog; RemovePodcastDialog {} }
    Component {
        id: profilePinDialog
        PinDialog {
            property int requestId: -1
            property var args: ({})
            Component.onDestruction: DialogService.release(requestId)
        }
    }
}
