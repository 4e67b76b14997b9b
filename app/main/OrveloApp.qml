import QtQuick

Rectangle {
    id: root
    color: "#0e0d0c"

    Text {
        anchors.centerIn: parent
        text: "Orvelo"
        color: "#f2ede4"
        font.pixelSize: 48
    }
}
