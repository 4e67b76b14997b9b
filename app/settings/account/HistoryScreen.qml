import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The watch history: the hours watched this week and this month, then the
// entries, loaded a page at a time as the list nears its end.
AccountPage {
    id: page
    objectName: "historyScreen"
    title: L.setWatchHistory

    readonly property alias pageState: history

    HistoryScreenState {
        id: history
    }

    Component.onCompleted: Qt.callLater(history.more)

    Column {
        id: head
        width: parent.width
        spacing: 0

        Kit.Label {
            objectName: "historyHours"
            visible: text !== ""
            width: parent.width
            text: history.hoursLine
        }
        ErrorLine {
            objectName: "historyError"
            width: parent.width
            visible: history.error !== ""
            message: L.language, Kit.ErrorText.errorText(history.error)
        }
        Text {
            objectName: "historyEmpty"
            width: parent.width
            visible: text !== ""
            topPadding: 24
            bottomPadding: 24
            text: history.emptyText
            font: ThemeText.bodyMedium
            color: Ov.muted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Item {
            width: 1
            height: 8
        }
    }

    ListView {
        id: list
        objectName: "historyList"
        anchors.top: head.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        spacing: 4
        bottomMargin: 24
        boundsBehavior: Flickable.StopAtBounds
        // Rows stay made well beyond the view, so the rows a move of the
        // focus passes over are not made again under it.
        cacheBuffer: 2000
        model: history.rows

        // Near the end the next page loads; one at a time.
        function nearEnd() {
            if (contentHeight - (contentY - originY) - height < 400)
                history.more()
        }
        onContentYChanged: nearEnd()
        onContentHeightChanged: nearEnd()
        onHeightChanged: nearEnd()

        delegate: AccountLine {
            id: row
            required property int index
            required property var model
            title: model.title
            subtitle: model.subtitle
            poster: model.poster
            enabled: model.enabled
            objectName: "historyRow-" + index
            width: ListView.view.width
            subtitleLines: 2
            autofocus: index === 0 && enabled
            trailing: [
                Kit.Icon {
                    visible: row.model.completed
                    name: "check_circle"
                    color: Ov.bulb
                }
            ]
            onTap: history.open(index, row)
        }
    }
}
