import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// The letter column beside a library's titles: one key per letter, sharing
// the height (each between 16 and 28 high, so that the whole alphabet fits
// a 720-pixel window), scrolling when they do not fit.
// The right arrow stays on the bar; the left one leaves it for the titles.
Kit.FocusGroup {
    id: bar
    property var letters: []
    signal jump(int index)

    readonly property real cellHeight: Math.max(Math.min(28, height / Math.max(1, letters.length)), 16)

    width: 34
    Keys.onRightPressed: (event) => { event.accepted = true }

    ListView {
        id: list
        objectName: "letterList"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        currentIndex: -1
        model: bar.letters
        delegate: Item {
            required property var modelData
            width: bar.width
            height: bar.cellHeight
            Kit.Pickable {
                objectName: "letter-" + modelData.letter
                anchors.centerIn: parent
                radius: 10
                focusScale: 1.2
                onTap: bar.jump(modelData.index)
                Item {
                    width: 26
                    height: Math.max(10, bar.cellHeight - 8)
                    Text {
                        anchors.centerIn: parent
                        text: modelData.letter
                        font.family: ThemeText.family
                        font.pixelSize: 13
                        font.weight: 700
                        lineHeight: 1
                        color: Ov.muted
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
