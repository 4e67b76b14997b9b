import QtQuick

// A page's content inside its outer margins: the child fills the item less
// the insets.
//
//   Kit.ScreenPad {
//       anchors.fill: parent
//       insets: 16; bottomInset: 0
//       LibraryContent { }
//   }
Item {
    id: root

    // The space on every side; each side can be set on its own.
    property real insets: 0
    property real leftInset: root.insets
    property real topInset: root.insets
    property real rightInset: root.insets
    property real bottomInset: root.insets
    default property alias content: holder.data

    Item {
        id: holder
        x: root.leftInset
        y: root.topInset
        width: Math.max(0, root.width - root.leftInset - root.rightInset)
        height: Math.max(0, root.height - root.topInset - root.bottomInset)
        // The child fills the padded box.
        onChildrenChanged: {
            for (let i = 0; i < holder.children.length; ++i)
                holder.children[i].anchors.fill = holder
        }
    }
}
