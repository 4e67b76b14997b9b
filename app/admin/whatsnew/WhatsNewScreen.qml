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

    // The first card takes the initial focus once; a card made again when
    // the list scrolls back does not take it.
    property bool focusTaken: false

    // The cards are built only near the view.
    ListView {
        id: list
        objectName: "whatsNewList"
        anchors.fill: parent
        visible: !whatsNew.busy && whatsNew.error === "" && !whatsNew.empty
        clip: true
        spacing: 12
        bottomMargin: 24
        cacheBuffer: 800
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        currentIndex: -1
        model: whatsNew.entryRows

        // A card that takes the focus comes to stand a tenth down the view.
        function reveal(card) {
            const top = card.y - list.height / 10
            const lowest = list.originY + Math.max(0, list.contentHeight + list.bottomMargin - list.height)
            scroll.to = Math.max(list.originY, Math.min(top, lowest))
            scroll.restart()
        }
        NumberAnimation {
            id: scroll
            target: list
            property: "contentY"
            duration: 200
            easing.type: Easing.OutCubic
        }

        header: Text {
            width: Math.min(list.width, 820)
            bottomPadding: 12
            text: L.changelogIntro
            font: ThemeText.bodyMedium
            color: Ov.muted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }

        delegate: ChangelogCard {
            required property var model
            required property int index
            width: Math.min(ListView.view.width, 820)
            entry: model.row
            initialFocus: index === 0 && !page.focusTaken
            onActiveFocusChanged: {
                if (activeFocus) {
                    page.focusTaken = true
                    list.reveal(this)
                }
            }
        }
    }
}
