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
    // An item of the body whose first control takes the initial focus once
    // it stands (the pages whose content is a column of controls); null:
    // the page places its own.
    property Item firstFocusIn: null
    property bool firstFocusPlaced: false

    function placeFirstFocus() {
        if (page.firstFocusPlaced || page.firstFocusIn === null || !Kit.FocusNavigator.mayPlaceFocus(page))
            return
        const first = page.firstFocusable(page.firstFocusIn)
        if (first !== null) {
            page.firstFocusPlaced = true
            first.forceActiveFocus()
        }
    }
    // The first control in the order the items stand in the tree (a
    // column's order, top to bottom).
    function firstFocusable(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (!child.visible || !child.enabled || child.opacity <= 0)
                continue
            if (child.activeFocusOnTab && child.width > 0 && child.height > 0)
                return child
            const inner = page.firstFocusable(child)
            if (inner !== null)
                return inner
        }
        return null
    }
    Component.onCompleted: Qt.callLater(page.placeFirstFocus)
    Connections {
        target: page.firstFocusIn
        function onHeightChanged() { Qt.callLater(page.placeFirstFocus) }
    }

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
