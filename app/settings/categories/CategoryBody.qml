import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The body of one settings category (`category`, a map of the catalogue):
// the profile's and the device's own pages, a section of rows for the
// categories made of rows, and a stand-in for the pages that come later.
Item {
    id: body
    property var category: ({})
    // The state that runs the rows' actions.
    property SettingsScreenState catalogue

    width: parent ? parent.width : 480
    implicitHeight: loader.item ? loader.item.implicitHeight : 0
    height: implicitHeight

    Loader {
        id: loader
        width: body.width
        sourceComponent: {
            switch (body.category.id) {
            case "languages": return languages
            case "playback": return playback
            case "notifications": return notifications
            case "appearance": return appearance
            case "video": return video
            case "sound": return sound
            case "subtitleLook": return subtitleLook
            case "connection": return connection
            case "updates": return updates
            case "info": return info
            }
            return body.category.actions && body.category.actions.length > 0 ? rows : later
        }
    }

    Component { id: languages; Languages {} }
    Component { id: playback; Playback {} }
    Component { id: notifications; Notifications {} }
    Component { id: appearance; Appearance {} }
    Component { id: video; Video {} }
    Component { id: sound; Sound {} }
    Component { id: subtitleLook; Subtitles {} }
    Component { id: connection; Connection {} }
    Component { id: updates; Updates {} }
    Component { id: info; Info {} }
    Component {
        id: rows
        Kit.Section {
            width: body.width
            Repeater {
                model: body.category.actions
                SettingsRow {
                    required property var modelData
                    objectName: "action-" + modelData.id
                    icon: modelData.icon
                    label: modelData.label
                    onTap: body.catalogue.runAction(modelData.id, body)
                }
            }
        }
    }
    Component {
        id: later
        Text {
            objectName: "bodyNotInBuild"
            width: body.width
            text: L.pageNotInBuild
            font: ThemeText.bodyMedium
            color: Ov.muted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
