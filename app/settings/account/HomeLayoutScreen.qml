import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The home layout: the home page's rows, each shown or hidden and moved up
// or down, and the libraries kept off the home page. Every change shows at
// once and is saved.
AccountPage {
    id: page
    objectName: "homeLayoutScreen"
    title: L.setHomeLayout

    readonly property alias pageState: layout

    HomeLayoutScreenState {
        id: layout
    }

    Component.onCompleted: Qt.callLater(layout.load)

    Kit.Spinner {
        objectName: "homeLayoutBusy"
        anchors.centerIn: parent
        visible: !layout.loaded && layout.busy
    }

    ErrorLine {
        objectName: "homeLayoutError"
        width: parent.width
        visible: !layout.loaded && layout.error !== ""
        message: L.language, Kit.ErrorText.errorText(layout.error)
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: layout.loaded
        clip: true
        contentHeight: body.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            width: Math.min(scroller.width, 820)

            Text {
                width: parent.width
                text: L.homeLayoutIntro
                font: ThemeText.bodyMedium
                color: Ov.muted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Item { width: 1; height: 16 }

            Kit.Section {
                width: parent.width
                title: L.homeLayoutRows
                Repeater {
                    id: sections
                    model: layout.sectionRows
                    Item {
                        id: line
                        required property int index
                        required property var row
                        readonly property var section: row
                        objectName: "homeSection-" + index
                        width: parent ? parent.width : 480
                        implicitHeight: 62

                        Kit.Pickable {
                            id: toggle
                            objectName: "homeSectionSwitch-" + line.index
                            anchors.left: parent.left
                            anchors.right: moves.left
                            anchors.verticalCenter: parent.verticalCenter
                            radius: 14
                            autofocus: line.index === 0
                            Accessible.role: Accessible.CheckBox
                            Accessible.name: line.section.label || ""
                            Accessible.checked: line.section.visible === true
                            onTap: layout.setVisible(line.index, !(line.section.visible === true))

                            Item {
                                width: toggle.width - 6
                                implicitHeight: 50
                                Rectangle {
                                    id: track
                                    x: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 48
                                    height: 28
                                    radius: height / 2
                                    readonly property bool on: line.section.visible === true
                                    color: on ? Ov.bulb : Ov.raised
                                    border.width: on ? 0 : 2
                                    border.color: Ov.lineStrong
                                    Rectangle {
                                        width: 20
                                        height: 20
                                        radius: 10
                                        anchors.verticalCenter: parent.verticalCenter
                                        x: track.on ? parent.width - width - 4 : 4
                                        color: track.on ? Ov.onBulb : Ov.muted
                                    }
                                }
                                Text {
                                    objectName: "homeSectionLabel"
                                    anchors.left: track.right
                                    anchors.leftMargin: 16
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: line.section.label || ""
                                    font: ThemeText.listTitle
                                    color: Ov.text
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                        Row {
                            id: moves
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            Kit.IconButton {
                                objectName: "homeSectionUp-" + line.index
                                iconName: "arrow_upward"
                                text: L.homeLayoutMoveUp
                                enabled: line.index > 0
                                onClicked: page.move(line.index, -1, "homeSectionUp-")
                            }
                            Kit.IconButton {
                                objectName: "homeSectionDown-" + line.index
                                iconName: "arrow_downward"
                                text: L.homeLayoutMoveDown
                                enabled: line.index < layout.sectionRows.count - 1
                                onClicked: page.move(line.index, 1, "homeSectionDown-")
                            }
                        }
                    }
                }
            }

            Kit.Section {
                width: parent.width
                visible: layout.libraryRows.count > 0
                title: L.homeLayoutLibraries
                Repeater {
                    model: layout.libraryRows
                    SwitchRow {
                        required property int index
                        required property var row
                        readonly property var library: row
                        objectName: "homeLibrary-" + index
                        icon: "video_library"
                        label: library.name || ""
                        checked: library.shown === true
                        onToggled: (on) => layout.setLibraryShown(library.id, on)
                    }
                }
            }
        }
    }

    // Moves a row and keeps the focus on the button that moved it, in the
    // row's new place (or on the other button when this one is disabled
    // there).
    function move(index, step, button) {
        layout.move(index, step)
        const to = index + step
        const line = sections.itemAt(to)
        if (!line)
            return
        let target = findChild(line, button + to)
        if (target && !target.enabled)
            target = findChild(line, (button === "homeSectionUp-" ? "homeSectionDown-" : "homeSectionUp-") + to)
        if (target)
            target.forceActiveFocus()
    }
    function findChild(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findChild(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
}
