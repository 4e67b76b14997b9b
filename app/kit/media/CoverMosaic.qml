import QtQuick
import Orvelo.Kit

// The 2 x 2 cover grid that stands in for a missing poster: four cells
// without gaps, cell k (top left, top right, bottom left, bottom right)
// showing cover k modulo the number of covers, each a server image of kind
// "thumb" covering its cell.
//
//   Kit.CoverMosaic { covers: card.covers; width: 160; height: 240 }
Item {
    id: root

    // Image paths, not empty.
    property var covers: []

    Repeater {
        model: 4
        NetImage {
            required property int index
            objectName: "mosaicCell" + index
            x: (index % 2) * Math.round(root.width / 2)
            y: Math.floor(index / 2) * Math.round(root.height / 2)
            width: index % 2 === 0 ? Math.round(root.width / 2) : root.width - Math.round(root.width / 2)
            height: index < 2 ? Math.round(root.height / 2) : root.height - Math.round(root.height / 2)
            kind: "thumb"
            fit: Image.PreserveAspectCrop
            path: Tiles.coverAt(root.covers, index) || undefined
        }
    }
}
