import QtQuick
import Orvelo.Core
import Orvelo.Kit

// The stand-in of a cell whose card has not loaded: in the poster grid a
// poster-sized box 6 in from the cell's corner, elsewhere the cell less 12
// at the bottom.
//
// It takes the focus as the tile will: arrows held down go on through rows
// whose cards are still on their way (rather than out of the titles, to
// the letter bar), and the tile that comes in its place takes the focus
// over (FocusKeeper keeps it on the same cell). A jump's target takes the
// focus through `focusNode` as soon as its cell is made: the cell holds
// the view at the target until its card comes.
Item {
    id: stand
    property bool grid: false
    property real tileWidth: 130
    property FocusNode focusNode: null

    activeFocusOnTab: true
    onFocusNodeChanged: {
        if (stand.focusNode)
            stand.focusNode.item = stand
    }
    Component.onCompleted: {
        if (stand.focusNode)
            stand.focusNode.item = stand
    }
    onActiveFocusChanged: {
        if (stand.activeFocus)
            FocusNavigator.reveal(stand)
    }

    Rectangle {
        objectName: "placeholder"
        x: stand.grid ? 6 : 0
        y: stand.grid ? 6 : 0
        width: stand.grid ? stand.tileWidth - 6 : stand.width
        height: stand.grid ? stand.tileWidth * 1.5 : Math.max(0, stand.height - 12)
        radius: stand.grid ? 14 : 12
        color: Ov.surface

        // The focus ring, 3 outside the box, as a tile draws it.
        Rectangle {
            objectName: "placeholderRing"
            visible: stand.activeFocus
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 3
            border.color: Ov.bulb
        }
    }
}
