import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// A titled row of titles that can be requested (CandidateTile). Picking
// one opens the request dialog; the row shows what the dialog answers.
//
//   CandidateRow { title: L.searchCandidates; candidates: state.candidates; tileWidth: 150 }
Column {
    id: row

    property string title
    // RequestCandidate values.
    property var candidates: []
    property real tileWidth: 150
    readonly property alias rowState: rowState
    readonly property alias list: list

    CandidateRowState {
        id: rowState
        candidates: row.candidates
    }

    Text {
        objectName: "rowTitle"
        x: 4
        width: row.width - 8
        topPadding: 8
        bottomPadding: 4
        text: row.title.toUpperCase()
        textFormat: Text.PlainText
        font: ThemeText.titleLarge
        color: Ov.text
        wrapMode: Text.Wrap
    }

    Kit.RowArrows {
        width: row.width
        height: list.height

        ListView {
            id: list
            objectName: "rowList"
            width: row.width
            height: row.tileWidth * 1.5 + 92
            orientation: ListView.Horizontal
            spacing: 10
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            currentIndex: -1
            displayMarginBeginning: Math.ceil(list.width / 2)
            displayMarginEnd: Math.ceil(list.width / 2)
            // Changed in place: a requested title keeps its tile and the focus.
            model: rowState.itemRows

            delegate: CandidateTile {
                required property var model
                required property int index
                objectName: "candidate" + index
                y: 6
                candidate: model.row
                tileWidth: row.tileWidth
                onPicked: rowState.pick(index)
            }
        }
    }
}
