import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The profile menu's "Profile settings": the profile's languages (while
// signed in) and this device's subtitle style on one page.
AccountPage {
    id: page
    objectName: "profileSettingsScreen"
    title: L.setProfileSettings
    // The first control of the content takes the initial focus.
    firstFocusIn: content

    ProfilePageState { id: settings }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: content.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            width: Math.min(scroller.width, 820)
            spacing: 16

            Row {
                visible: settings.signedIn
                spacing: 14
                width: content.width
                Kit.ProfileAvatar {
                    id: avatar
                    profile: settings.profile
                    size: 44
                }
                Text {
                    objectName: "profileIntro"
                    width: content.width - avatar.width - 14
                    anchors.verticalCenter: parent.verticalCenter
                    text: L.setProfileIntro.arg(settings.profile.name || "")
                    font: ThemeText.bodyMedium
                    color: Ov.muted
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
            Loader {
                active: settings.signedIn
                width: content.width
                sourceComponent: Languages {}
            }
            Subtitles {
                objectName: "subtitleStyleSection"
                width: content.width
                titled: true
            }
        }
    }
}
