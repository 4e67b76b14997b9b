import QtQuick
import Orvelo.Core

// One recording on the recordings page, 8 above and below: the lead in a
// box 32 wide, then the title (with " · " and the subtitle, muted) on one
// line, the channel and times in small mono type, the extra views, and at
// the right end the actions. `row` is the line's map of the state.
Item {
    id: line
    required property var row
    default property alias extra: extraColumn.data
    property alias lead: leadBox.data
    property alias actions: actionRow.data

    implicitHeight: Math.max(texts.implicitHeight, actionRow.implicitHeight) + 16

    Item {
        id: leadBox
        width: 32
        height: line.height
        // The lead stands in the middle.
        onChildrenChanged: {
            for (let i = 0; i < leadBox.children.length; ++i)
                leadBox.children[i].anchors.centerIn = leadBox
        }
    }

    Column {
        id: texts
        x: 32
        anchors.verticalCenter: parent.verticalCenter
        width: line.width - 32 - (actionRow.width > 0 ? actionRow.width + 12 : 0)

        Item {
            width: texts.width
            height: titleText.implicitHeight
            Text {
                id: titleText
                objectName: "lineTitle"
                width: Math.min(implicitWidth, parent.width)
                text: line.row.title || ""
                font.family: ThemeText.family
                font.pixelSize: 16
                font.weight: Font.Bold
                color: Ov.text
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Text {
                objectName: "lineSubTitle"
                x: titleText.width
                width: parent.width - titleText.width
                visible: (line.row.subTitle || "") !== "" && width > 0
                text: " · " + (line.row.subTitle || "")
                font.family: ThemeText.family
                font.pixelSize: 16
                color: Ov.muted
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
        }
        Text {
            objectName: "lineMeta"
            width: texts.width
            text: line.row.meta || ""
            font.family: ThemeText.monoFamily
            font.pixelSize: 12
            color: Ov.subtle
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Column {
            id: extraColumn
            width: texts.width
        }
    }

    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
    }
}
