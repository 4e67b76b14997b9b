import QtQuick

// The page of a library of kind "Music". Not in this build yet.
PendingPage {
    property var library
    title: library ? library.name : ""
}
