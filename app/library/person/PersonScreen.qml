import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The page of one cast member (`member`, a CastMember): picture, name,
// facts and biography, the titles on this server as tiles that open their
// item pages, and the titles elsewhere for information only, both lists
// narrowed by the filter. Over the backdrop of the first title on this
// server.
FocusScope {
    id: page
    objectName: "personScreen"

    property var member

    readonly property bool wide: page.Window.width > 700
    readonly property real contentWidth: Math.max(0, scroller.width - 2 * page.sidePadding)
    readonly property real sidePadding: page.wide ? 48 : 20

    PersonScreenState {
        id: person
        member: page.member
    }

    Component.onCompleted: {
        person.load()
        waitingFocus.requestFocus()
    }

    Kit.FocusNode {
        id: waitingFocus
        item: waitingBack
    }
    Kit.FocusNode {
        id: backFocus
        item: backButton
    }
    Connections {
        target: person
        function onPersonChanged() {
            backFocus.requestFocus()
        }
    }

    Kit.FanartScaffold {
        anchors.fill: parent
        fanart: person.backdrop
        flickable: scroller

        // Until the person is there: the busy indicator or the message.
        Item {
            objectName: "personWaiting"
            anchors.fill: parent
            visible: !person.loaded

            Kit.IconButton {
                id: waitingBack
                objectName: "personWaitingBack"
                x: page.sidePadding
                y: 20
                iconName: "arrow_back"
                text: L.back
                tonal: true
                onClicked: Navigator.pop()
            }
            Kit.Spinner {
                anchors.centerIn: parent
                visible: person.error === ""
            }
            Text {
                objectName: "personError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 560)
                visible: person.error !== ""
                text: person.errorMessage
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: ThemeText.bodyLarge
                color: Ov.text
            }
        }

        Flickable {
            id: scroller
            objectName: "personScroller"
            anchors.fill: parent
            visible: person.loaded
            contentWidth: width
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: body
                x: page.sidePadding
                width: page.contentWidth
                topPadding: 20

                Kit.IconButton {
                    id: backButton
                    objectName: "personBack"
                    iconName: "arrow_back"
                    text: L.back
                    tonal: true
                    onClicked: Navigator.pop()
                }
                Item { width: 1; height: 60 }

                // The picture, and beside it (wide) or below it the column
                // of name, facts, biography and filter; bottoms aligned.
                Item {
                    width: parent.width
                    height: page.wide ? Math.max(picture.height, about.height)
                                      : picture.height + 18 + about.height

                    Item {
                        id: picture
                        y: page.wide ? parent.height - height : 0
                        width: page.wide ? 220 : 150
                        height: page.wide ? 330 : 225
                        Kit.NetImage {
                            radius: 18
                            anchors.fill: parent
                            kind: "poster"
                            path: person.person ? person.person.profile : undefined
                            fit: Image.PreserveAspectCrop
                        }
                    }

                    Column {
                        id: about
                        x: page.wide ? picture.width + 32 : 0
                        y: page.wide ? parent.height - height : picture.height + 18
                        width: parent.width - x

                        Text {
                            objectName: "personName"
                            width: parent.width
                            text: person.person ? person.person.name.toUpperCase() : ""
                            textFormat: Text.PlainText
                            font: page.wide ? ThemeText.displayLarge : ThemeText.displayMedium
                            lineHeight: ThemeText.displayLineHeight
                            wrapMode: Text.Wrap
                            color: Ov.text
                        }
                        Item { width: 1; height: 10; visible: facts.visible }
                        Text {
                            id: facts
                            objectName: "personFacts"
                            width: parent.width
                            visible: person.facts !== ""
                            text: person.facts
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: ThemeText.family
                            font.pixelSize: 15
                            font.weight: Font.Medium
                            color: Ov.muted
                        }
                        Item { width: 1; height: 14; visible: bio.visible }
                        Column {
                            id: bio
                            width: parent.width
                            visible: person.person !== undefined && person.person.biography !== undefined

                            Text {
                                objectName: "personBiography"
                                width: Math.min(parent.width, 760)
                                text: bio.visible ? person.person.biography : ""
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: person.bioOpen ? 100000 : 10
                                elide: Text.ElideRight
                                font.family: ThemeText.family
                                font.pixelSize: 15
                                lineHeight: 1.5
                                color: Ov.text
                            }
                            Kit.TextButton {
                                objectName: "personBioToggle"
                                leftPadding: 0
                                text: person.bioOpen ? L.showLess : L.readMore
                                onClicked: person.bioOpen = !person.bioOpen
                            }
                        }
                        Item { width: 1; height: 10 }
                        Kit.Segmented {
                            objectName: "personFilter"
                            width: Math.min(parent.width, 420)
                            model: [{ text: L.filterAll }, { text: L.filterMovies }, { text: L.filterSeries }]
                            current: person.filter
                            onChosen: (index) => person.filter = index
                        }
                    }
                }

                Item { width: 1; height: 32 }
                Text {
                    objectName: "personOnServer"
                    width: parent.width
                    text: L.personOnServer.arg(person.credits.length).toUpperCase()
                    textFormat: Text.PlainText
                    font: ThemeText.titleLarge
                    color: Ov.text
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 12 }
                Text {
                    objectName: "personNothingOnServer"
                    width: parent.width
                    visible: person.credits.length === 0
                    text: L.personNothingOnServer
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: ThemeText.bodyMedium
                    color: Ov.muted
                }

                // The titles on this server.
                Kit.FocusGroup {
                    id: creditGroup
                    objectName: "personCredits"
                    width: parent.width
                    visible: person.credits.length > 0
                    height: creditFlow.implicitHeight

                    // Cells of 126 (a tile and its ring), as many as fit.
                    readonly property real cellWidth: 126

                    Flow {
                        id: creditFlow
                        width: parent.width
                        spacing: 10
                        Repeater {
                            model: person.credits
                            Item {
                                id: creditCell
                                required property var modelData
                                width: creditGroup.cellWidth
                                height: 292
                                Column {
                                    // Every title as a poster: the cells are of one size.
                                    Kit.MediaTile {
                                        card: creditCell.modelData.card
                                        tileWidth: 120
                                        wide: false
                                        onTap: person.open(creditCell.modelData.card)
                                    }
                                    Text {
                                        x: 3
                                        width: 120
                                        visible: creditCell.modelData.character !== undefined
                                        text: visible ? L.personAs.arg(creditCell.modelData.character) : ""
                                        textFormat: Text.PlainText
                                        font.family: ThemeText.family
                                        font.pixelSize: 12
                                        color: Ov.bulb
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                }
                            }
                        }
                    }
                }

                // The titles elsewhere: for information, no focus, no clicks.
                Column {
                    id: elsewhereBlock
                    objectName: "personElsewhere"
                    width: parent.width
                    visible: person.elsewhere.length > 0

                    readonly property int columns: Math.max(1, Math.ceil((width + 12) / (120 + 12)))
                    readonly property real cellWidth: (width - 12 * (columns - 1)) / columns

                    Item { width: 1; height: 32 }
                    Text {
                        width: parent.width
                        text: L.personAlsoPlayed.toUpperCase()
                        textFormat: Text.PlainText
                        font: ThemeText.titleLarge
                        color: Ov.text
                    }
                    Text {
                        width: parent.width
                        text: L.personAlsoPlayedNote
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: ThemeText.bodySmall
                        color: Ov.muted
                    }
                    Item { width: 1; height: 12 }
                    Flow {
                        id: elsewhereFlow
                        width: parent.width
                        spacing: 12
                        Repeater {
                            model: person.elsewhere
                            Column {
                                id: elsewhereCell
                                required property var modelData
                                width: elsewhereBlock.cellWidth
                                height: 276
                                opacity: 0.8

                                Item {
                                    width: parent.width
                                    height: parent.width * 1.5
                                    Kit.NetImage {
                                        radius: 14
                                        anchors.fill: parent
                                        kind: "thumb"
                                        path: elsewhereCell.modelData.poster
                                    }
                                }
                                Item { width: 1; height: 6 }
                                Text {
                                    width: parent.width
                                    text: elsewhereCell.modelData.title
                                    textFormat: Text.PlainText
                                    font.family: ThemeText.family
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    color: Ov.text
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                Text {
                                    width: parent.width
                                    text: {
                                        const kind = elsewhereCell.modelData.isShow ? L.creditSeries : L.creditMovie
                                        const year = elsewhereCell.modelData.year
                                        return year !== undefined ? year + " · " + kind : kind
                                    }
                                    textFormat: Text.PlainText
                                    font: ThemeText.bodySmall
                                    color: Ov.muted
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                Text {
                                    width: parent.width
                                    visible: elsewhereCell.modelData.character !== undefined
                                    text: visible ? L.personAs.arg(elsewhereCell.modelData.character) : ""
                                    textFormat: Text.PlainText
                                    font.family: ThemeText.family
                                    font.pixelSize: 12
                                    color: Ov.subtle
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }
                        }
                    }
                }

                Item { width: 1; height: 40 }
            }
        }
    }
}
