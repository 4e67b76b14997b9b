import QtQuick
import Orvelo.Core

// One card of the recordings page: its title in upper case with, when
// `count` is not negative, the number at the right; then its content,
// stacked and stretched to the card's width. 20 of space follow it.
Item {
    id: card
    property string title
    property int count: -1
    default property alias content: stack.data

    implicitHeight: frame.height + 20

    Rectangle {
        id: frame
        width: card.width
        height: inner.implicitHeight + 32
        radius: 16
        color: Ov.surface
        border.width: 1
        border.color: Ov.line

        Column {
            id: inner
            x: 16
            y: 16
            width: frame.width - 32
            spacing: 8

            Item {
                width: inner.width
                height: Math.max(heading.implicitHeight, number.implicitHeight)
                Text {
                    id: heading
                    objectName: "cardTitle"
                    width: parent.width - (number.visible ? number.width + 12 : 0)
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.title.toUpperCase()
                    font: ThemeText.titleLarge
                    color: Ov.text
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Text {
                    id: number
                    objectName: "cardCount"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: card.count >= 0
                    text: card.count
                    font.family: ThemeText.monoFamily
                    font.pixelSize: 14
                    color: Ov.subtle
                }
            }
            Column {
                id: stack
                width: inner.width
                // Every child takes the card's width.
                onChildrenChanged: {
                    for (let i = 0; i < stack.children.length; ++i)
                        stack.children[i].width = Qt.binding(() => stack.width)
                }
            }
        }
    }
}
