import QtQuick

// The page of one linked server (`linked`, a LinkedServer); embedded in the
// shell when not `standalone`. Not in this build yet.
PendingPage {
    property var linked
    title: linked ? linked.name : ""
}
