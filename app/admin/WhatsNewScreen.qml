import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The changelog page: every build of the server and the apps, newest
// first as the server orders them, each as a ChangelogCard in the active
// language. It loads once when it opens.
AccountPage {
    id: page
    title: L.whatsNew

    WhatsNewScreenState {
        id: whatsNew
        Component.onCompleted: whatsNew.load()
    }

    Kit.Spinner {
        anchors.centerIn: parent
        visible: whatsNew.busy
    }
    Text {
        objectName: "whatsNewMessage"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        visible: !whatsNew.busy && (whatsNew.error !== "" || whatsNew.empty)
        text: whatsNew.error !== "" ? (L.language, Kit.ErrorText.errorText(whatsNew.error))
                                    : L.changelogNone
        font: ThemeText.bodyLarge
        color: Ov.muted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    Flickable {
        id: list
        objectName: "whatsNewList"
        anchors.fill: parent
        visible: !whatsNew.busy && whatsNew.error === "" && !whatsNew.empty
        contentHeight: cards.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        // A card that takes the focus comes to stand a tenth down the view.
        function reveal(card) {
            const top = card.mapToItem(cards, 0, 0).y - list.height / 10
            scroll.to = Math.max(0, Math.min(top, list.contentHeight - list.height))
            scroll.restart()
        }
        NumberAnimation {
            id: scroll
            target: list
            property: "contentY"
            duration: 200
            easing.type: Easing.OutCubic
        }

        Column {
            id: cards
            width: Math.min(list.width, 820)
            spacing: 12
            Text {
                width: parent.width
                text: L.changelogIntro
                font: ThemeText.bodyMedium
                color: Ov.muted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Repeater {
                model: whatsNew.entries
                ChangelogCard {
                    required property var modelData
                    required property int index
                    width: cards.width
                    entry: modelData
                    initialFocus: index === 0
                    onActiveFocusChanged: {
                        if (activeFocus)
                            list.reveal(this)
                    }
                }
            }
        }
    }
}
