import QtQuick

// The page of a video or photo library: `library` (a Library) and, for a
// library with a lock, the lock-again action. Not in this build yet.
PendingPage {
    property var library
    property var lockAgain: null
    title: library ? library.name : ""
}
