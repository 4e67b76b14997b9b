import QtQuick
import Orvelo
import Orvelo.Core

// The seek bar of the controls: the played part, chapter marks and the
// knob, thicker while focused, hovered or dragged. A tap seeks, a drag
// moves the shown position and seeks once at its end; with the focus,
// Left and Right step in growing steps while held, OK plays or pauses and
// Down goes to the play button. While a position is pending the preview of
// it stands above the bar.
Item {
    id: bar
    objectName: "playerSeekBar"

    property PlayerScreenState screenState
    // The size unit of the bar.
    property real base: 5

    implicitHeight: 5 * base
    activeFocusOnTab: true
    Accessible.role: Accessible.Slider
    onActiveFocusChanged: screenState.transport.setSeekFocused(activeFocus)

    Keys.onPressed: (event) => {
        if (bar.screenState.transport.onSeekKey(event.key, event.isAutoRepeat))
            event.accepted = true
    }
    // The key-up of a held key (not the repeats' own) ends its steps.
    Keys.onReleased: (event) => {
        if (!event.isAutoRepeat)
            bar.screenState.transport.seekKeyReleased()
    }

    BarPainter {
        objectName: "seekPainter"
        anchors.fill: parent
        progress: bar.screenState.transport.progress
        marks: bar.screenState.transport.chapterMarks
        thickness: bar.screenState.transport.seekEmphasised ? 1.6 * bar.base : bar.base
        knob: bar.screenState.transport.seekEmphasised ? 3.4 * bar.base : 2.4 * bar.base
        colour: Ov.bulb
        focused: bar.screenState.transport.seekFocused
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        enabled: bar.screenState.duration > 0
        hoverEnabled: true
        preventStealing: true
        cursorShape: Qt.PointingHandCursor
        property real pressX: 0
        property bool dragging: false

        function endDrag() {
            if (dragging) {
                dragging = false
                bar.screenState.transport.seekDragEnd()
            }
        }

        onEntered: bar.screenState.transport.setSeekHovered(true)
        onExited: bar.screenState.transport.setSeekHovered(false)
        onPressed: (mouse) => {
            pressX = mouse.x
            dragging = false
        }
        onPositionChanged: (mouse) => {
            if (!pressed)
                return
            if (dragging) {
                bar.screenState.transport.seekDragUpdate(mouse.x, width)
            } else if (Math.abs(mouse.x - pressX) >= Qt.styleHints.startDragDistance) {
                dragging = true
                bar.screenState.transport.seekDragStart(mouse.x, width)
            }
        }
        onReleased: (mouse) => {
            if (dragging)
                endDrag()
            else
                bar.screenState.transport.seekTap(mouse.x, width)
        }
        onCanceled: endDrag()
    }

    ScrubPreview {
        objectName: "barPreview"
        visible: bar.screenState.transport.previewShown
        x: bar.screenState.transport.barPreviewX(bar.screenState.transport.progress, bar.width)
        y: bar.height - (8 + 5 * bar.base) - height
        sheets: bar.screenState.transport.trickplaySheets
        seconds: bar.screenState.transport.previewSeconds
        clock: bar.screenState.transport.previewClock
        chapter: bar.screenState.transport.previewChapter
    }
}
