import QtQuick
import QtQuick.Layouts
import Orvelo.Core
import Orvelo.Kit as Kit

// The card that offers the next item near the end of a title: its still
// (or backdrop), the label with the countdown, the episode code and title,
// and "Play now" (the card's focus) beside "Cancel".
Rectangle {
    id: card

    property string image
    property string label
    property string title
    signal play()
    signal cancel()

    // The card's buttons, for the page's OK key.
    readonly property var buttons: [playNow, cancelButton]

    // Gives "Play now" the focus.
    function takeFocus() { playNow.forceActiveFocus() }

    width: 400
    height: column.implicitHeight
    radius: 16
    color: "#F2101218"
    clip: true

    Column {
        id: column
        width: parent.width

        Kit.NetImage {
            objectName: "upNextImage"
            width: parent.width
            height: width * 9 / 16
            kind: "thumb"
            path: card.image
            visible: card.image !== ""
        }

        Column {
            x: 16
            width: parent.width - 32
            topPadding: 16
            bottomPadding: 16

            Text {
                objectName: "upNextLabel"
                width: parent.width
                text: card.label
                textFormat: Text.PlainText
                font: ThemeText.labelLarge
                color: Ov.bulb
            }
            Item { width: 1; height: 4 }
            Text {
                objectName: "upNextTitle"
                width: parent.width
                text: card.title
                textFormat: Text.PlainText
                font: ThemeText.titleMedium
                color: Ov.text
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Item { width: 1; height: 12 }
            Flow {
                width: parent.width
                spacing: 8
                Kit.FilledButton {
                    id: playNow
                    objectName: "upNextPlay"
                    iconName: "play_arrow"
                    text: L.playerPlayNow
                    onClicked: card.play()
                    KeyNavigation.right: cancelButton
                }
                Kit.TextButton {
                    id: cancelButton
                    objectName: "upNextCancel"
                    text: L.cancel
                    onClicked: card.cancel()
                    KeyNavigation.left: playNow
                }
            }
        }
    }
}
