import QtQuick
import Orvelo.Core

// The stand-in of a cell whose card has not loaded: in the poster grid a
// poster-sized box 6 in from the cell's corner, elsewhere the cell less 12
// at the bottom.
Item {
    property bool grid: false
    property real tileWidth: 130

    Rectangle {
        objectName: "placeholder"
        x: parent.grid ? 6 : 0
        y: parent.grid ? 6 : 0
        width: parent.grid ? parent.tileWidth - 6 : parent.width
        height: parent.grid ? parent.tileWidth * 1.5 : Math.max(0, parent.height - 12)
        radius: parent.grid ? 14 : 12
        color: Ov.surface
    }
}
