import QtQuick
import Orvelo.Core

// Stands in for the LoginScreen until it is built.
FocusScope {
    Text {
        anchors.centerIn: parent
        text: "LoginScreen" + (Session.error ? " · " + Session.error : "")
        color: "#F2EDE4"
        font.family: "InterTight"
        font.pixelSize: 28
    }
}
