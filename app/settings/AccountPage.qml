import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// The frame of every page that openAccountPage pushes (settings
// categories, account pages, profile management, administration pages):
// a header with a back button, the title in upper case and the page's
// actions, then the body, which fills the rest of the page.
//
//   AccountPage {
//       title: texts.devices
//       actions: [ Kit.IconButton { iconName: "refresh"; text: texts.refresh } ]
//       ListView { anchors.fill: parent; ... }      // the body
//   }
FocusScope {
    id: page
    property string title
    // Views after the title, in their order; none by default.
    property alias actions: actionRow.data
    // The page's content view, placed below the header.
    default property alias body: bodyArea.data

    Rectangle {
        anchors.fill: parent
        color: Ov.ink
    }

    Item {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        height: Math.max(back.height, titleText.implicitHeight, actionRow.implicitHeight)

        Kit.IconButton {
            id: back
            objectName: "accountPageBack"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            text: L.back
            onClicked: Navigator.maybePop()
        }
        Text {
            id: titleText
            objectName: "accountPageTitle"
            anchors.left: back.right
            anchors.leftMargin: 4
            anchors.right: actionRow.left
            anchors.verticalCenter: parent.verticalCenter
            text: page.title.toUpperCase()
            font: ThemeText.displaySmall
            color: Ov.text
            maximumLineCount: 1
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Row {
            id: actionRow
            objectName: "accountPageActions"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    FocusScope {
        id: bodyArea
        objectName: "accountPageBody"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        focus: true
    }
}
