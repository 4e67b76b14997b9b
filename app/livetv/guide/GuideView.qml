import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The programme guide: a fixed channel column beside the horizontally
// scrolling time area (the ruler over one row of programme blocks per
// channel) with the now line across it. Both vertical lists show the same
// rows at the same extent and stay at the same offset (sync). A row makes
// tiles only for the blocks near the part of it in view (GuideRowTiles).
// The first row's first block takes the focus when it is made while no
// block holds the focus (a tile made again as it scrolls back into view
// leaves the focus where it is); channel cells are for the mouse only and
// open the live player on their channel.
Item {
    id: view
    // The channel group: a text, or null for all channels.
    property var group: null
    readonly property GuideViewState guideState: guide
    readonly property bool narrow: (Window.window ? Window.window.width : width) < 640
    readonly property int channelWidth: narrow ? 76 : 190
    readonly property int rowExtent: 64
    readonly property int rulerHeight: 36
    property bool syncing: false
    readonly property bool blockFocused: Window.activeFocusItem !== null
                                         && Window.activeFocusItem.objectName === "guideBlock"

    // Copies the vertical offset of one list to the other, held to the
    // other's own range; the guard stops the target writing back.
    function sync(source, target) {
        if (view.syncing || !source || !target)
            return
        view.syncing = true
        const largest = Math.max(0, target.contentHeight - target.height)
        target.contentY = Math.max(0, Math.min(source.contentY, largest))
        view.syncing = false
    }

    GuideViewState {
        id: guide
        group: view.group
    }

    Text {
        objectName: "guideError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        visible: guide.error !== ""
        text: (L.language, Kit.ErrorText.errorText(guide.error || null))
        font: ThemeText.bodyLarge
        color: Ov.muted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Kit.Spinner {
        objectName: "guideBusy"
        anchors.centerIn: parent
        visible: guide.error === "" && !guide.loaded
    }
    Text {
        objectName: "guideEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        visible: guide.error === "" && guide.loaded && guide.rows.count === 0
        text: L.liveNoChannels
        font: ThemeText.bodyLarge
        color: Ov.muted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    Rectangle {
        id: frame
        objectName: "guideGrid"
        anchors.fill: parent
        visible: guide.error === "" && guide.loaded && guide.rows.count > 0
        radius: 16
        color: Ov.surface
        border.width: 1
        border.color: Ov.line
        clip: true

        // The channel column.
        Item {
            id: column
            width: view.channelWidth
            height: parent.height
            Rectangle {
                width: parent.width
                height: view.rulerHeight
                color: "transparent"
                Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: Ov.line }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Ov.line }
            }
            ListView {
                id: channelList
                objectName: "guideChannels"
                y: view.rulerHeight + 1
                width: parent.width
                height: parent.height - y
                clip: true
                model: guide.rows
                boundsBehavior: Flickable.StopAtBounds
                onContentYChanged: view.sync(channelList, rowList)
                delegate: ChannelCell {}
            }
        }

        // The time area: ruler, divider and programme rows, 2,400 wide.
        Flickable {
            id: timeArea
            objectName: "guideTimeArea"
            x: view.channelWidth
            width: parent.width - x
            height: parent.height
            contentWidth: 2400
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Item {
                width: 2400
                height: timeArea.height

                Repeater {
                    model: guide.ruler
                    Item {
                        required property var modelData
                        x: modelData.x
                        width: 150
                        height: view.rulerHeight
                        Rectangle { width: 1; height: parent.height; color: Ov.line }
                        Text {
                            x: 9
                            anchors.verticalCenter: parent.verticalCenter
                            text: parent.modelData.text
                            font.family: "JetBrainsMono"
                            font.pixelSize: 12
                            color: Ov.subtle
                            textFormat: Text.PlainText
                        }
                    }
                }
                Rectangle {
                    y: view.rulerHeight
                    width: parent.width
                    height: 1
                    color: Ov.line
                }
                Kit.FocusGroup {
                    y: view.rulerHeight + 1
                    width: parent.width
                    height: parent.height - y
                    ListView {
                        id: rowList
                        objectName: "guideRows"
                        width: parent.width
                        height: parent.height
                        clip: true
                        model: guide.rows
                        cacheBuffer: 2 * view.rowExtent
                        boundsBehavior: Flickable.StopAtBounds
                        onContentYChanged: view.sync(rowList, channelList)
                        delegate: ProgrammeRow {}
                    }
                }
                Rectangle {
                    objectName: "guideNowLine"
                    visible: guide.nowX >= 0
                    x: guide.nowX
                    width: 2
                    height: parent.height
                    color: Ov.bulb
                }
            }
        }
    }

    component ChannelCell: Item {
        id: cell
        required property int index
        required property var channel
        required property string number
        required property string name
        objectName: "guideChannel-" + index
        width: ListView.view.width
        height: view.rowExtent

        Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: Ov.line }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Ov.line }
        Row {
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Text {
                width: 26
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                text: cell.number
                font.family: "JetBrainsMono"
                font.pixelSize: 11
                color: Ov.subtle
                textFormat: Text.PlainText
            }
            ChannelLogo {
                anchors.verticalCenter: parent.verticalCenter
                channel: cell.channel
                size: 36
            }
            Text {
                visible: !view.narrow
                width: cell.width - 8 - 26 - 6 - 36 - 8 - 8
                leftPadding: 2
                anchors.verticalCenter: parent.verticalCenter
                text: cell.name
                font.family: ThemeText.family
                font.pixelSize: 13
                font.weight: 600
                color: Ov.text
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: guide.watch(cell.index)
        }
    }

    component ProgrammeRow: Item {
        id: row
        required property int index
        required property int blockCount
        objectName: "guideRow-" + index
        width: 2400
        height: view.rowExtent
        clip: true

        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Ov.line }
        Text {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            visible: row.blockCount === 0
            text: L.liveNoProgramme
            font.pixelSize: 12
            color: Ov.subtle
            textFormat: Text.PlainText
        }
        Repeater {
            model: GuideRowTiles {
                objectName: "guideRowTiles"
                rows: guide.rows
                row: row.index
                viewLeft: timeArea.contentX
                viewRight: timeArea.contentX + timeArea.width
            }
            ProgrammeTile {
                required block
                required property int place
                autofocus: row.index === 0 && place === 0 && !view.blockFocused
                onTap: guide.details(row.index, block.index)
            }
        }
    }

    component ProgrammeTile: Kit.Pickable {
        id: tile
        property var block: ({})
        objectName: "guideBlock"
        x: block.left
        y: 6
        width: block.width
        height: view.rowExtent - 12
        radius: 10
        focusScale: 1.0

        // The block fills the element; the ring runs along its edge.
        Rectangle {
            x: -3
            y: -3
            width: tile.width
            height: tile.height
            radius: 10
            color: tile.block.airing ? Qt.rgba(Ov.bulb.r, Ov.bulb.g, Ov.bulb.b, 0.12)
                 : tile.block.ended ? Qt.rgba(Ov.raised.r, Ov.raised.g, Ov.raised.b, 0.4) : Ov.raised
            border.width: 1
            border.color: tile.block.airing ? Qt.rgba(Ov.bulb.r, Ov.bulb.g, Ov.bulb.b, 0.5) : Ov.line
            clip: true
            // Nothing of the text shows inside the padding of a narrow block.
            Loader {
                x: 10
                width: parent.width - 20
                anchors.verticalCenter: parent.verticalCenter
                active: width > 0
                sourceComponent: blockText
            }
        }
        Component {
            id: blockText
            Column {
                Row {
                    width: parent.width
                    spacing: 4
                    Text {
                        id: title
                        width: Math.min(implicitWidth, parent.width - (dot.width > 0 ? dot.width + 4 : 0))
                        text: tile.block.title
                        font.family: ThemeText.family
                        font.pixelSize: 13
                        font.weight: 600
                        color: tile.block.ended ? Ov.subtle : Ov.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                    }
                    RecDot {
                        id: dot
                        anchors.verticalCenter: title.verticalCenter
                        recordingState: tile.block.recording
                        series: tile.block.series
                        size: 11
                    }
                }
                Text {
                    width: parent.width
                    text: tile.block.times
                    font.family: "JetBrainsMono"
                    font.pixelSize: 11
                    color: Ov.subtle
                    clip: true
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
