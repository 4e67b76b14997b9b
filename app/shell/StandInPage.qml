import QtQuick

// The pending page in place of a page that opens one item (an item, a
// photo album, a collection, a podcast or an audiobook) while that page is
// not in this build: titled with the item, and holding what it was opened
// with.
PendingPage {
    // The name of the page it stands for ("item", "podcast", ...), the
    // item's id, and its card when the opener had one.
    property string pageName
    property string itemId
    property var hero
    standalone: true
}
