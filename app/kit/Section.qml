import QtQuick
import Orvelo.Core
import Orvelo.Kit

// A group of settings-like rows: an optional title (a Label, 4 in from the
// left, 8 above the card), then a card in `surface` with corner radius 20
// and a 1-pixel `line` border, its content clipped to the rounded shape,
// holding the children stacked and stretched to its width with 6 above and
// below; 24 of space follow the section.
//
//   Kit.Section {
//       width: parent.width
//       title: "Playback"
//       SettingRow { ... }
//       SettingRow { ... }
//   }
Column {
    id: root

    property string title: ""
    default property alias content: stack.data

    // The title shows with a focused row (the scroll into view).
    readonly property bool focusHeading: root.title !== ""

    spacing: 0
    bottomPadding: 24

    Label {
        objectName: "sectionTitle"
        visible: root.title !== ""
        x: 4
        width: root.width - 4
        text: root.title
        elide: Text.ElideRight
    }

    Item {
        visible: root.title !== ""
        width: 1
        height: 8
    }

    Item {
        id: card
        objectName: "sectionCard"
        width: root.width
        height: stack.implicitHeight + 12

        Rectangle {
            anchors.fill: parent
            radius: 20
            color: Ov.surface
        }

        RoundClip {
            anchors.fill: parent
            radius: 20

            Column {
                id: stack
                y: 6
                width: card.width
                // Every child takes the card's width.
                onChildrenChanged: {
                    for (let i = 0; i < stack.children.length; ++i)
                        stack.children[i].width = Qt.binding(() => stack.width)
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 20
            color: "transparent"
            border.width: 1
            border.color: Ov.line
        }
    }
}
