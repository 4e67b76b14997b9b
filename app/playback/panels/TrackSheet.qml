import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The player's audio and subtitle sheet. Its model (TrackSheetState) makes
// the labels and answers the sheet with the choice.
Flickable {
    id: sheet
    property TrackSheetState model

    contentHeight: column.height + 24
    clip: true

    Column {
        id: column
        width: sheet.width
        spacing: 2

        PanelTabs {
            settingsActive: false
            onSwitchTab: sheet.model.switchTab()
            onClose: sheet.model.close()
        }

        PanelHeading { heading: L.tracksAudio }
        Repeater {
            model: sheet.model.audioRows
            PanelOption {
                objectName: "audio-" + index
                label: modelData.label
                selected: modelData.selected
                autofocus: modelData.autofocus
                onTap: sheet.model.pickAudio(index)
            }
        }

        PanelHeading { heading: L.tracksSubtitles }
        PanelOption {
            objectName: "subtitlesOff"
            label: L.tracksOff
            selected: sheet.model.offSelected
            onTap: sheet.model.pickOff()
        }
        Repeater {
            model: sheet.model.subtitleRows
            PanelOption {
                objectName: "subtitle-" + index
                label: modelData.label
                selected: modelData.selected
                onTap: sheet.model.pickSubtitle(index)
            }
        }
        PanelOption {
            objectName: "searchOnline"
            visible: sheet.model.searchShown
            label: L.tracksSearch
            iconName: "travel_explore"
            onTap: sheet.model.searchOnline()
        }
    }
}
