import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// A profile's screen-time schedule ("Screen time · <name>"): today's use
// while a limit applies, the daily limits, the bedtime rows and the
// buttons that give extra time today. Pushed through openAccountPage with
// the profile.
AccountPage {
    id: page
    objectName: "screenTimeScreen"
    property var profile
    title: schedule.title
    // The key of the first row, which takes the initial focus once.
    readonly property string firstKey: "weekdayLimitMinutes"
    property bool focusPlaced: false
    // The key of the schedule's last row (the bedtime rows come last).
    readonly property string lastKey: schedule.bedtimes.count > 0
                                      ? schedule.bedtimes.at(schedule.bedtimes.count - 1).key : ""

    ScreenTimeScreenState {
        id: schedule
        profile: page.profile
    }
    // The first load waits for the page's first frame.
    Component.onCompleted: Qt.callLater(schedule.start)

    Item {
        anchors.fill: parent
        visible: !schedule.loaded
        Kit.Spinner {
            objectName: "screenTimeSpinner"
            anchors.centerIn: parent
            visible: schedule.message === ""
        }
        Text {
            objectName: "screenTimeError"
            anchors.centerIn: parent
            width: Math.min(parent.width, 600)
            horizontalAlignment: Text.AlignHCenter
            visible: text !== ""
            text: schedule.message
            font: ThemeText.bodyMedium
            color: Ov.muted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }

    Component {
        id: choiceRow
        Kit.Pickable {
            id: choiceItem
            required property int index
            required property var row
            readonly property var modelData: row
            readonly property bool last: modelData.key === page.lastKey
            objectName: "screenTimeRow-" + modelData.key
            radius: 14
            onTap: schedule.pick(modelData.key)
            // The first row takes the focus when the schedule first shows.
            Component.onCompleted: {
                if (index === 0 && modelData.key === page.firstKey && !page.focusPlaced
                        && Kit.FocusNavigator.mayPlaceFocus(page)) {
                    page.focusPlaced = true
                    forceActiveFocus()
                }
            }
            // Down from the schedule's last row goes to the first button
            // of extra time, not to the one level with the row's middle.
            Keys.onDownPressed: event => {
                if (last && extraButtons.count > 0) {
                    extraButtons.itemAt(0).forceActiveFocus()
                    event.accepted = true
                } else {
                    event.accepted = false
                }
            }
            Item {
                width: choiceItem.width - 6
                implicitHeight: 56
                Kit.Icon {
                    id: leading
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    name: choiceItem.modelData.icon
                    color: Ov.text
                }
                Text {
                    anchors.left: leading.right
                    anchors.leftMargin: 16
                    anchors.right: current.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: choiceItem.modelData.title
                    font: ThemeText.listTitle
                    color: Ov.text
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Text {
                    id: current
                    objectName: "screenTimeValue"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: choiceItem.modelData.label
                    font.family: ThemeText.listTrailing.family
                    font.pixelSize: ThemeText.listTrailing.pixelSize
                    font.weight: 600
                    color: Ov.bulb
                    textFormat: Text.PlainText
                }
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: schedule.loaded
        contentHeight: pageColumn.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: pageColumn
            width: Math.min(scroller.width, 820)
            spacing: 12

            Text {
                objectName: "screenTimeUsage"
                width: pageColumn.width
                visible: text !== ""
                text: schedule.usage
                font: ThemeText.bodyMedium
                color: Ov.text
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Kit.Section {
                width: pageColumn.width
                title: L.stPerDay
                Repeater {
                    model: schedule.limits
                    delegate: choiceRow
                }
            }
            Kit.Section {
                width: pageColumn.width
                title: L.stBedtime
                Repeater {
                    model: schedule.bedtimes
                    delegate: choiceRow
                }
            }
            Kit.Section {
                width: pageColumn.width
                title: L.stToday
                Flow {
                    padding: 12
                    spacing: 12
                    Repeater {
                        id: extraButtons
                        model: [15, 30, 60]
                        delegate: Kit.OutlinedButton {
                            required property int modelData
                            objectName: "extra" + modelData
                            iconName: "more_time"
                            text: L.stPlus.arg(modelData)
                            onClicked: schedule.grant(modelData)
                        }
                    }
                    Kit.OutlinedButton {
                        objectName: "noBedtimeTonight"
                        visible: schedule.bedtime
                        iconName: "bedtime_off"
                        text: L.stNoBedtimeTonight
                        onClicked: schedule.skipBedtime()
                    }
                }
            }
        }
    }
}
