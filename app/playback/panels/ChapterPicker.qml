import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The chapter list ("chapterPicker" requests of the DialogService): a
// bottom sheet with one row per chapter, its thumbnail or number, name and
// start time. The chapter playing when it opened is marked and focused;
// choosing a row answers with that chapter's start.
Kit.DialogFrame {
    id: sheet
    objectName: "chapterPicker"
    property QtObject model
    bottomSheet: true
    width: parent ? Math.min(parent.width, 640) : 640

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.85) }

    ListView {
        id: list
        // The list is a focus scope of its own: without the focus the row
        // of the chapter that plays could not take it.
        focus: true
        width: parent ? parent.width : 0
        height: Math.min(contentHeight, (sheet.parent ? sheet.parent.height * 0.7 : 600) - 72)
        clip: true
        model: sheet.model ? sheet.model.rows : []
        currentIndex: sheet.model ? sheet.model.current : 0
        boundsBehavior: Flickable.StopAtBounds
        Component.onCompleted: positionViewAtIndex(currentIndex, ListView.Center)

        delegate: ItemDelegate {
            id: row
            required property int index
            required property var modelData
            objectName: "chapterRow-" + index
            width: ListView.view.width
            focus: index === sheet.model.current
            // Every row takes the focus, so the arrows move along the list.
            focusPolicy: Qt.StrongFocus
            highlighted: index === sheet.model.current
            leftPadding: 24
            rightPadding: 24
            onClicked: sheet.answer(modelData.start)

            background: Rectangle {
                color: row.activeFocus ? Ov.hover : (row.highlighted ? Qt.rgba(1, 1, 1, 0.08) : "transparent")
                border.width: row.activeFocus ? 2 : 0
                border.color: Ov.bulb
                radius: 12
            }
            contentItem: Row {
                spacing: 16
                Item {
                    width: 96
                    height: sheet.model.sheets ? thumb.height : 40
                    anchors.verticalCenter: parent.verticalCenter
                    TrickplayFrame {
                        id: thumb
                        visible: sheet.model.sheets !== null
                        width: 96
                        height: implicitHeight
                        radius: 6
                        sheets: sheet.model.sheets
                        seconds: row.modelData.thumbnail
                    }
                    Rectangle {
                        visible: sheet.model.sheets === null
                        width: 40
                        height: 40
                        radius: 20
                        color: row.highlighted ? Ov.bulb : Ov.raised
                        Text {
                            anchors.centerIn: parent
                            text: row.index + 1
                            color: row.highlighted ? Ov.onBulb : Ov.text
                            font.family: ThemeText.monoFamily
                            font.weight: 600
                        }
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.availableWidth - 112
                    Text {
                        objectName: "chapterTitle"
                        width: parent.width
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: row.highlighted ? Ov.bulb : Ov.text
                        font: ThemeText.titleMedium
                    }
                    Text {
                        text: row.modelData.time
                        textFormat: Text.PlainText
                        color: Ov.muted
                        font.family: ThemeText.monoFamily
                        font.pixelSize: 13
                    }
                }
            }
        }
    }
}
