import QtQuick
import Orvelo.Core

// The current subtitle lines over the picture, in the user's subtitle
// style: plain text (tags already removed), a box or a soft outline, at the
// bottom (higher while the controls show) or the top of the window.
Item {
    id: root

    property string text
    property QtObject settings
    // Answers whether the settings place the text at the top.
    property var atTopOf: function() { return false }
    property bool raised: false
    // What the size and the insets scale with: the window's height.
    property real windowHeight: height

    // The text's size, from the window's height and the subtitle scale
    // (the page gives it through its state).
    property real fontSize: 46
    // Reading the position makes the binding follow the settings.
    readonly property bool atTop: root.settings ? (root.settings.subtitlePosition, root.atTopOf()) : false
    readonly property bool boxed: root.settings ? root.settings.subtitleBackground : false
    readonly property real bottomInset: root.atTop ? 0 : root.windowHeight * (root.raised ? 0.2 : 0.07)
    readonly property real topInset: root.atTop ? root.windowHeight * 0.06 : 0
    // The inset in force: it moves over 200 ms when the controls show or
    // hide or the position changes, while a new cue's height applies at once.
    property real shownInset: root.atTop ? root.topInset : root.bottomInset
    Behavior on shownInset { NumberAnimation { duration: 200; easing.type: Easing.Linear } }

    visible: root.text !== ""

    Item {
        id: block
        objectName: "subtitleBlock"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(line.implicitWidth + box.padX * 2, parent.width - root.windowHeight * 0.16)
        height: line.implicitHeight + box.padY * 2
        y: root.atTop ? root.shownInset : root.height - root.shownInset - height

        Rectangle {
            id: box
            readonly property real padX: root.boxed ? root.fontSize * 0.4 : 0
            readonly property real padY: root.boxed ? root.fontSize * 0.12 : 0
            anchors.fill: parent
            radius: 6
            color: "#BF000000"
            visible: root.boxed
        }

        Repeater {
            objectName: "subtitleShadows"
            model: root.boxed ? [] : [Qt.point(1.5, 1.5), Qt.point(-1.5, 1.5), Qt.point(1.5, -1.5),
                                      Qt.point(-1.5, -1.5), Qt.point(0, 2)]
            Text {
                required property point modelData
                x: line.x + modelData.x
                y: line.y + modelData.y
                width: line.width
                text: line.text
                font: line.font
                lineHeight: line.lineHeight
                wrapMode: line.wrapMode
                horizontalAlignment: line.horizontalAlignment
                textFormat: Text.PlainText
                color: "black"
                opacity: 0.8
            }
        }

        Text {
            id: line
            objectName: "subtitleText"
            x: box.padX
            y: box.padY
            width: parent.width - box.padX * 2
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.family: "Inter"
            font.pixelSize: Math.max(1, root.fontSize)
            font.weight: 600
            lineHeight: 1.25
            color: root.settings ? root.settings.subtitleColor : "white"
        }
    }
}
