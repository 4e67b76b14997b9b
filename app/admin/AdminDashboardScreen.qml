import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core

// The administration dashboard. For now it holds the server's update.
AccountPage {
    title: L.dashboard

    Flickable {
        anchors.fill: parent
        contentHeight: updatePanel.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ServerUpdatePanel {
            id: updatePanel
            objectName: "serverUpdatePanel"
            width: Math.min(parent.width, 820)
        }
    }
}
