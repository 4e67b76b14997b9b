import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The Live TV page: the title and the segments (Now, Guide, Recordings),
// the group chips over Now and Guide, the error of the last load, and the
// chosen segment: the channel list, the programme guide or the recordings.
// Its state (LiveScreenState) loads after the first frame.
FocusScope {
    id: page
    objectName: "liveScreen"

    readonly property alias pageState: live

    LiveScreenState {
        id: live
    }

    Component.onCompleted: Qt.callLater(live.start)

    Kit.ScreenPad {
        anchors.fill: parent
        leftInset: 16
        topInset: 16
        rightInset: 16
        bottomInset: 0

        Item {
            Column {
                id: head
                width: parent.width
                spacing: 10

                Flow {
                    width: parent.width
                    spacing: 16

                    Text {
                        objectName: "liveTitle"
                        height: 48
                        verticalAlignment: Text.AlignVCenter
                        text: L.navLiveTv.toUpperCase()
                        font: ThemeText.headlineMedium
                        color: Ov.text
                        textFormat: Text.PlainText
                    }
                    Kit.Segmented {
                        id: segments
                        objectName: "liveSegments"
                        width: 480
                        current: live.tab
                        model: [
                            { icon: "view_list", text: L.liveNow },
                            { icon: "calendar_view_week", text: L.liveGuide },
                            { icon: "fiber_manual_record", text: L.liveRecordings },
                        ]
                        onChosen: index => live.chooseTab(index)
                    }
                }

                ListView {
                    id: chips
                    objectName: "liveGroups"
                    visible: live.groups.length > 0 && live.tab !== 2
                    width: parent.width
                    height: visible ? 44 : 0
                    orientation: ListView.Horizontal
                    spacing: 8
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: [undefined].concat(live.groups)
                    delegate: Kit.Chip {
                        required property var modelData
                        required property int index
                        objectName: "liveGroup-" + index
                        y: 1
                        text: index === 0 ? L.liveAllChannels : modelData
                        selected: index === 0 ? live.group === undefined : live.group === modelData
                        onTap: live.pickGroup(modelData)
                    }
                }

                Text {
                    objectName: "liveError"
                    width: parent.width
                    visible: live.error !== ""
                    text: L.language, Kit.ErrorText.errorText(live.error)
                    color: Ov.onAir
                    font: ThemeText.bodyMedium
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }

            Item {
                id: body
                y: head.height + 8
                width: parent.width
                height: parent.height - y

                Loader {
                    anchors.fill: parent
                    active: live.tab === 1
                    sourceComponent: GuideView { group: live.group }
                }
                Loader {
                    anchors.fill: parent
                    active: live.tab === 2
                    sourceComponent: RecordingsView { }
                }

                Text {
                    objectName: "liveEmpty"
                    visible: live.tab === 0 && live.loaded && channelList.count === 0
                    width: parent.width
                    text: L.liveNoChannels
                    color: Ov.muted
                    font: ThemeText.bodyLarge
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }

                ListView {
                    id: channelList
                    objectName: "liveChannels"
                    visible: live.tab === 0
                    focus: live.tab === 0
                    // Room for a focused row's ring.
                    x: -4
                    width: parent.width + 8
                    height: parent.height
                    topMargin: 4
                    bottomMargin: 16
                    spacing: 6
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    cacheBuffer: 800
                    model: live.rows
                    delegate: ChannelRow {
                        id: channelRow
                        width: channelList.width - 8
                        x: 4
                        autofocus: index === 0
                        onTap: live.openChannel(index, channelRow)
                    }
                }
            }
        }
    }
}
