import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// A titled row of titles that can be requested: poster, title, kind and
// year, and the state of a request made for it. Picking one opens the
// request dialog; the row shows what the dialog answers.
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
            height: row.tileWidth * 1.5 + 96
            orientation: ListView.Horizontal
            spacing: 10
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            currentIndex: -1
            displayMarginBeginning: Math.ceil(list.width / 2)
            displayMarginEnd: Math.ceil(list.width / 2)
            model: rowState.items

            delegate: Kit.Pickable {
                id: tile
                required property var modelData
                required property int index
                objectName: "candidate" + index
                y: 6
                radius: 18
                focusScale: 1.04
                onTap: rowState.pick(index)
                Accessible.role: Accessible.Button
                Accessible.name: modelData.title

                Column {
                    width: row.tileWidth
                    Item {
                        width: row.tileWidth
                        height: row.tileWidth * 1.5
                        Kit.NetImage {
                            radius: 14
                            anchors.fill: parent
                            kind: "thumb"
                            path: tile.modelData.poster
                        }
                    }
                    Item { width: 1; height: 8 }
                    Text {
                        objectName: "candidateTitle"
                        width: parent.width
                        text: tile.modelData.title
                        textFormat: Text.PlainText
                        font.family: ThemeText.family
                        font.pixelSize: 15
                        font.weight: 600
                        color: Ov.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "candidateKind"
                        width: parent.width
                        text: (tile.modelData.isTv ? L.candidateSeries : L.candidateMovie)
                              + (tile.modelData.year !== undefined ? " · " + tile.modelData.year : "")
                        textFormat: Text.PlainText
                        font: ThemeText.bodySmall
                        color: Ov.subtle
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "candidateStatus"
                        width: parent.width
                        visible: tile.modelData.status !== undefined
                        text: tile.modelData.status !== undefined ? tile.modelData.status : ""
                        textFormat: Text.PlainText
                        font: ThemeText.bodySmall
                        color: Ov.bulb
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }
    }
}
