import QtQuick

// The busy indicator: a row of marquee bulbs lit one after another.
Row {
    id: bulbs
    property int count: 9
    property real size: 10
    property color color: "#F5B544"
    property int lit: 0
    spacing: size * 0.8

    Timer {
        interval: 110
        running: bulbs.visible
        repeat: true
        onTriggered: bulbs.lit = (bulbs.lit + 1) % bulbs.count
    }

    Repeater {
        model: bulbs.count
        Rectangle {
            required property int index
            width: bulbs.size
            height: bulbs.size
            radius: width / 2
            color: bulbs.color
            readonly property int distance: (bulbs.lit - index + bulbs.count) % bulbs.count
            opacity: distance === 0 ? 1 : distance === 1 ? 0.6 : distance === 2 ? 0.35 : 0.15
            Behavior on opacity { NumberAnimation { duration: 90 } }
        }
    }
}
