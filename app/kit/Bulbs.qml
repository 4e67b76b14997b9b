import QtQuick
import Orvelo.Core
import Orvelo.Kit

// The busy indicator: a row of `count` dots, 8 across with 3 on either
// side, lit one after another: a phase runs from 0 to 1 in 1400 ms and
// repeats (in steps, between the moments a dot turns), and a dot is lit
// near phase x count. Lit dots are `bulb`, the
// others `bulb` at 25 %. The row takes only the width it needs. The dots
// rest while nobody can see them: the row hidden, or its window hidden or
// minimised.
//
//   Kit.Bulbs { count: 9 }
Row {
    id: root

    property int count: 9
    // The animation's phase, 0 to 1.
    property real phase: 0
    // Whether the dots move now.
    readonly property bool running: phaseTimer.running

    spacing: 0

    // The phase moves in steps of half a dot's share, off the points where a
    // dot turns: the window is drawn again only when a dot changes (an
    // animation would have it drawn at every frame to change nothing).
    Timer {
        id: phaseTimer
        readonly property int steps: 2 * Math.max(1, root.count)
        property int step: 0
        interval: BulbPhase.period / phaseTimer.steps
        repeat: true
        running: root.visible && root.Window.window !== null && root.Window.visibility !== Window.Hidden
                 && root.Window.visibility !== Window.Minimized
        onTriggered: {
            phaseTimer.step = (phaseTimer.step + 1) % phaseTimer.steps
            root.phase = (phaseTimer.step + 0.5) / phaseTimer.steps
        }
    }

    Repeater {
        model: Math.max(0, root.count)

        Item {
            required property int index
            readonly property bool lit: BulbPhase.lit(root.phase, root.count, index)
            objectName: "bulb" + index
            width: 14
            height: 8

            Rectangle {
                x: 3
                width: 8
                height: 8
                radius: 4
                color: Ov.bulb
                opacity: parent.lit ? 1 : 0.25
            }
        }
    }
}
