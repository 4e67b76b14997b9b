import QtQuick

// The music and listen players' mini bar below every destination page.
// The music bar is not in this build yet; the listen bar stands while a
// podcast episode or an audiobook is loaded and has not yielded to music.
Item {
    implicitHeight: listenBar.implicitHeight

    ListenMiniBar {
        id: listenBar
        width: parent.width
        height: implicitHeight
    }
}
