import QtQuick

// The music and listen players' mini bar below every destination page.
// Not in this build yet: it takes no room.
Item {
    implicitHeight: 0
}
