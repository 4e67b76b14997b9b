import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// "Fix match" (FixMatchState): the title and year fields with a search
// button, the error line, a bar while busy, "No matches found." or the
// results (activating one picks it), and "Close".
Kit.DialogFrame {
    id: dialog
    property FixMatchState model

    width: Math.min(640, parent ? parent.width - 32 : 640)

    Row {
        width: parent ? parent.width : 0
        spacing: 12
        Kit.Field {
            id: titleField
            objectName: "matchTitle"
            width: parent.width - yearField.width - searchButton.width - 24
            label: L.adminMatchTitle
            text: dialog.model ? dialog.model.title : ""
            focus: true
            onTextChanged: if (dialog.model) dialog.model.title = text
            onAccepted: dialog.model.search()
            Component.onCompleted: titleField.forceActiveFocus()
        }
        Kit.Field {
            id: yearField
            objectName: "matchYear"
            width: 110
            label: L.adminMatchYear
            text: dialog.model ? dialog.model.year : ""
            inputMethodHints: Qt.ImhDigitsOnly
            onTextChanged: if (dialog.model) dialog.model.year = text
            onAccepted: dialog.model.search()
        }
        Kit.IconButton {
            id: searchButton
            objectName: "matchSearch"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "search"
            text: L.adminMatchSearch
            enabled: !!dialog.model && !dialog.model.busy
            onClicked: dialog.model.search()
        }
    }

    Text {
        objectName: "matchError"
        width: parent ? parent.width : 0
        visible: text !== ""
        text: dialog.model ? dialog.model.message : ""
        textFormat: Text.PlainText
        font: ThemeText.bodyMedium
        color: Ov.onAir
        wrapMode: Text.Wrap
    }
    ProgressBar {
        objectName: "matchBusy"
        width: parent ? parent.width : 0
        visible: !!dialog.model && dialog.model.busy
        indeterminate: true
    }
    Text {
        objectName: "matchNothing"
        visible: !!dialog.model && dialog.model.nothingFound
        text: L.adminNoMatches
        textFormat: Text.PlainText
        font: ThemeText.bodyMedium
        color: Ov.muted
    }
    ListView {
        id: results
        objectName: "matchResults"
        width: parent ? parent.width : 0
        height: Math.min(contentHeight, 360)
        visible: count > 0
        clip: true
        spacing: 4
        boundsBehavior: Flickable.StopAtBounds
        model: dialog.model ? dialog.model.results : []
        delegate: Kit.Pickable {
            id: result
            required property var modelData
            required property int index
            objectName: "matchResult-" + index
            width: results.width
            radius: 12
            enabled: !dialog.model.busy
            onTap: dialog.model.pick(index)
            Row {
                x: 8
                y: 6
                width: result.width - 16
                height: 96
                spacing: 12
                Kit.NetImage {
                    width: 56
                    height: 84
                    radius: 8
                    kind: "thumb"
                    path: result.modelData.poster
                }
                Column {
                    width: parent.width - 68
                    spacing: 4
                    Text {
                        width: parent.width
                        text: result.modelData.title
                        font: ThemeText.bodyLarge
                        color: Ov.text
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Text {
                        width: parent.width
                        visible: text !== ""
                        text: result.modelData.overview
                        font: ThemeText.bodySmall
                        color: Ov.muted
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }

    Item {
        width: parent ? parent.width : 0
        height: close.height
        Kit.TextButton {
            objectName: "matchClose"
            id: close
            anchors.right: parent.right
            text: L.close
            onClicked: dialog.model.close()
        }
    }
}
