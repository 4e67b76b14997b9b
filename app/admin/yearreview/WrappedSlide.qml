import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// One slide of the year review (a map as WrappedSlide::toVariant gives it):
// the kicker, the big line, the sub line and the visual, centred across
// and down between the margins (32 at the sides, 80 at the top, 48 at the
// bottom), at most 1000 wide. The visual takes its own height, at most
// what the texts leave.
Item {
    id: slide

    property var slideData

    Column {
        id: column
        objectName: "slideColumn"
        readonly property real room: Math.max(0, slide.height - 80 - 48)
        x: (slide.width - width) / 2
        y: 80 + Math.max(0, (room - height) / 2)
        width: Math.min(1000, slide.width - 64)
        spacing: 18

        Text {
            objectName: "slideKicker"
            width: parent.width
            text: slide.slideData.kicker.toUpperCase()
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font.family: ThemeText.labelLarge.family
            font.pixelSize: 16
            font.weight: Font.DemiBold
            font.letterSpacing: 3
            color: Ov.bulb
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "slideBig"
            width: parent.width
            visible: slide.slideData.big !== ""
            text: slide.slideData.big
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font: ThemeText.displayLarge
            color: Ov.text
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "slideSub"
            width: parent.width
            visible: slide.slideData.sub !== ""
            text: slide.slideData.sub
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font: ThemeText.titleLarge
            color: Ov.muted
            wrapMode: Text.Wrap
        }
        Loader {
            id: visual
            width: parent.width
            height: item ? Math.min(item.implicitHeight, Math.max(0, column.room - y)) : 0
            clip: true
            sourceComponent: {
                switch (slide.slideData.visual) {
                case "figures": return figures
                case "posters": return posters
                case "bars": return bars
                case "months": return months
                default: return null
                }
            }
        }
    }

    Component {
        id: figures
        Item {
            implicitHeight: figureFlow.y + figureFlow.height
            Flow {
                id: figureFlow
                anchors.horizontalCenter: parent.horizontalCenter
                y: 24
                width: Math.min(parent.width, implicitWidthOf(slide.slideData.figures.length))
                spacing: 40
                function implicitWidthOf(n) { return n * 220 + (n - 1) * 40 }
                Repeater {
                    model: slide.slideData.figures
                    delegate: Column {
                        required property var modelData
                        width: 220
                        spacing: 4
                        Text {
                            width: parent.width
                            text: modelData.figure
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            font: ThemeText.displayLarge
                            // A long figure shrinks to its column.
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 18
                            color: Ov.bulb
                        }
                        Text {
                            width: parent.width
                            text: modelData.label
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            font: ThemeText.titleLarge
                            color: Ov.text
                        }
                    }
                }
            }
        }
    }

    Component {
        id: posters
        Item {
            implicitHeight: posterFlow.y + posterFlow.height
            Flow {
                id: posterFlow
                readonly property int n: slide.slideData.posters.length
                anchors.horizontalCenter: parent.horizontalCenter
                y: 12
                width: Math.min(parent.width, n * 150 + (n - 1) * 18)
                spacing: 18
                Repeater {
                    model: slide.slideData.posters
                    delegate: Column {
                        required property var modelData
                        width: 150
                        spacing: 6
                        Kit.NetImage {
                            width: 150
                            height: 225
                            radius: 12
                            kind: "poster"
                            path: modelData.poster !== "" ? modelData.poster : undefined
                        }
                        Text {
                            width: parent.width
                            text: modelData.title
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            font.family: ThemeText.family
                            font.pixelSize: 15
                            font.weight: Font.Bold
                            color: Ov.text
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        Text {
                            width: parent.width
                            text: modelData.hours
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            font: ThemeText.bodySmall
                            color: Ov.muted
                        }
                    }
                }
            }
        }
    }

    Component {
        id: bars
        Column {
            topPadding: 12
            spacing: 14
            Repeater {
                model: slide.slideData.bars
                delegate: Row {
                    id: barRow
                    required property var modelData
                    width: parent.width
                    height: 28
                    spacing: 12
                    Text {
                        width: 200
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.label
                        textFormat: Text.PlainText
                        font.family: ThemeText.family
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
                        color: Ov.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Item {
                        id: track
                        width: barRow.width - 200 - 80 - 24
                        height: 18
                        anchors.verticalCenter: parent.verticalCenter
                        Rectangle {
                            objectName: "wrappedBar"
                            width: track.width * modelData.fraction
                            height: 18
                            radius: 9
                            color: Ov.bulb
                        }
                    }
                    Text {
                        width: 80
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.hours
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignRight
                        font: ThemeText.bodyMedium
                        color: Ov.muted
                    }
                }
            }
        }
    }

    Component {
        id: months
        Item {
            implicitHeight: 212
            Row {
                id: monthRow
                y: 12
                width: parent.width
                height: 200
                Repeater {
                    model: 12
                    delegate: Item {
                        required property int index
                        width: monthRow.width / 12
                        height: 200
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 28
                            width: Math.max(6, parent.width - 12)
                            height: 160 * slide.slideData.months[index]
                            radius: 4
                            color: index === slide.slideData.highlighted ? Ov.bulb : Ov.lineStrong
                        }
                        Text {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 20
                            text: slide.slideData.monthLabels[index]
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            font: ThemeText.bodySmall
                            color: index === slide.slideData.highlighted ? Ov.text : Ov.muted
                            clip: true
                        }
                    }
                }
            }
        }
    }
}
