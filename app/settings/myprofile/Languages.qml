import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The profile's languages: the audio languages and whether to ask, the
// subtitle mode and languages. Each change goes to the account at once.
Column {
    id: page
    objectName: "languagesBody"
    width: parent ? parent.width : 480

    ProfilePageState { id: settings }

    Kit.Section {
        width: page.width
        title: L.setSound
        Choice {
            objectName: "audioLanguage"
            icon: "record_voice_over"
            label: L.setAudioLanguage
            value: settings.values.preferredAudioLanguage
            options: settings.languageOptions(true, false)
            onPicked: (value) => settings.savePreference("preferredAudioLanguage", value)
        }
        Choice {
            objectName: "secondAudioLanguage"
            icon: "record_voice_over"
            label: L.setSecondAudioLanguage
            value: settings.values.fallbackAudioLanguage
            options: settings.languageOptions(true, false)
            onPicked: (value) => settings.savePreference("fallbackAudioLanguage", value)
        }
        SwitchRow {
            objectName: "askAudioLanguage"
            icon: "help_outline"
            label: L.setAskAudioLanguage
            line: L.setAskAudioLanguageLine
            checked: settings.values.askAudioLanguage
            onToggled: (on) => settings.savePreference("askAudioLanguage", on)
        }
    }
    Kit.Section {
        width: page.width
        title: L.setSubtitlesSection
        Choice {
            objectName: "subtitleMode"
            icon: "closed_caption"
            label: L.setSubtitleMode
            value: settings.values.subtitleMode
            options: settings.subtitleModes()
            onPicked: (value) => settings.savePreference("subtitleMode", value)
        }
        Choice {
            objectName: "subtitleLanguage"
            icon: "subtitles"
            label: L.setSubtitleLanguage
            value: settings.values.preferredSubtitleLanguage
            options: settings.languageOptions(false, false)
            onPicked: (value) => settings.savePreference("preferredSubtitleLanguage", value)
        }
        Choice {
            objectName: "secondSubtitleLanguage"
            icon: "subtitles"
            label: L.setSecondSubtitleLanguage
            value: settings.values.fallbackSubtitleLanguage
            options: settings.languageOptions(false, true)
            onPicked: (value) => settings.savePreference("fallbackSubtitleLanguage", value)
        }
    }
}
