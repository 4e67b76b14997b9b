import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// A page of the right title that says it is not in this build yet. The
// destinations and pages that later parts of the program fill in stand on
// it meanwhile. A page pushed on its own (`standalone`) has a back button.
FocusScope {
    id: page
    property string title
    property bool standalone: false

    Rectangle {
        anchors.fill: parent
        color: Ov.ink
        visible: page.standalone
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 32
        anchors.topMargin: page.standalone ? 20 : 64
        spacing: 14

        Kit.Pickable {
            objectName: "pageBack"
            visible: page.standalone
            radius: 24
            autofocus: page.standalone
            onTap: Navigator.pop()
            Kit.Icon { name: "arrow_back"; size: 26; width: 42; height: 42 }
        }
        Text {
            objectName: "pageTitle"
            width: parent.width
            text: page.title.toUpperCase()
            font: ThemeText.headlineMedium
            color: Ov.text
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Text {
            objectName: "pageNotInBuild"
            width: parent.width
            text: L.pageNotInBuild
            font: ThemeText.bodyMedium
            color: Ov.muted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
