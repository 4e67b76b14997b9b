import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The Recordings tab of the Live TV page: planned and running recordings,
// finished ones, failed ones, the series rules and the storage, each in a
// card, with the error line and the admins-only notice above them. Its
// state (RecordingsViewState) loads after the first frame and every 20
// seconds while the tab shows.
FocusScope {
    id: view
    objectName: "recordingsView"

    readonly property alias viewState: recState

    RecordingsViewState {
        id: recState
    }

    Component.onCompleted: Qt.callLater(recState.start)

    Kit.Spinner {
        objectName: "recordingsBusy"
        anchors.centerIn: parent
        visible: !recState.loaded && recState.error === ""
    }

    Text {
        objectName: "recordingsFailed"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        visible: !recState.loaded && recState.error !== ""
        text: L.language, Kit.ErrorText.errorText(recState.error)
        font: ThemeText.bodyLarge
        color: Ov.muted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    Flickable {
        id: scroller
        objectName: "recordingsScroller"
        anchors.fill: parent
        visible: recState.loaded
        contentWidth: width
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Kit.FocusGroup {
            width: scroller.width
            height: body.implicitHeight

            Column {
                id: body
                width: parent.width
                bottomPadding: 16

                Text {
                    objectName: "recordingsError"
                    width: body.width
                    visible: recState.error !== ""
                    text: L.language, Kit.ErrorText.errorText(recState.error)
                    font: ThemeText.bodyMedium
                    color: Ov.onAir
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Item { width: 1; height: 12; visible: recState.error !== "" }

                Text {
                    objectName: "recordingsAdminsOnly"
                    width: body.width
                    visible: !recState.canRecord
                    text: L.recAdminsOnly
                    font: ThemeText.bodyMedium
                    color: Ov.muted
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Item { width: 1; height: 12; visible: !recState.canRecord }

                RecordingsCard {
                    objectName: "plannedCard"
                    width: body.width
                    title: L.recPlanned
                    count: recState.upcoming.count

                    Hint {
                        visible: recState.upcoming.count === 0
                        text: L.recNothingPlanned
                    }
                    Repeater {
                        model: recState.upcoming
                        RecordingsLine {
                            id: planned
                            objectName: "planned-" + row.id
                            lead: RecDot {
                                recordingState: planned.row.state
                                series: planned.row.series
                                size: 14
                            }
                            Small {
                                text: planned.row.by
                                color: Ov.subtle
                            }
                            Item { width: 1; height: 6; visible: planned.row.running }
                            Rectangle {
                                objectName: "recordingProgress"
                                visible: planned.row.running
                                width: Math.min(320, parent ? parent.width : 320)
                                height: 3
                                radius: 1.5
                                color: Qt.rgba(1, 0.3, 0.3, 0.25)
                                Rectangle {
                                    width: parent.width * planned.row.progress
                                    height: parent.height
                                    radius: parent.radius
                                    color: LiveLook.recordingRed
                                }
                            }
                            Item { width: 1; height: 4; visible: planned.row.conflict }
                            Small {
                                objectName: "conflictNote"
                                visible: planned.row.conflict
                                text: L.recConflict
                                color: Ov.bulb
                            }
                            Item { width: 1; height: 4; visible: planned.row.waiting }
                            Small {
                                objectName: "waitingNote"
                                visible: planned.row.waiting
                                text: L.recWaitingForConnection
                                color: Ov.bulb
                            }
                            actions: [
                                Item { width: 8; height: 1; visible: stopButton.visible },
                                Kit.OutlinedButton {
                                    id: stopButton
                                    objectName: "stopButton"
                                    visible: planned.row.canManage && planned.row.running
                                    iconName: "stop"
                                    text: L.recStop
                                    onClicked: recState.stop(planned.row.id)
                                },
                                Kit.IconButton {
                                    objectName: "removeButton"
                                    visible: planned.row.canManage
                                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                                    iconName: "close"
                                    text: planned.row.removeText
                                    onClicked: recState.remove(planned.row.id)
                                }
                            ]
                        }
                    }
                }

                RecordingsCard {
                    objectName: "recordedCard"
                    width: body.width
                    title: L.recRecorded
                    count: recState.recorded.count

                    Hint {
                        visible: recState.recorded.count === 0
                        text: L.recNoRecordings
                    }
                    Repeater {
                        model: recState.recorded
                        RecordingsLine {
                            id: done
                            objectName: "recorded-" + row.id
                            Small {
                                text: done.row.size
                                font.family: ThemeText.monoFamily
                                color: Ov.subtle
                            }
                            actions: [
                                Kit.Label {
                                    objectName: "addingLabel"
                                    visible: done.row.itemId === ""
                                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                                    text: L.recAddingToLibrary
                                },
                                Kit.FilledButton {
                                    id: playButton
                                    objectName: "playButton"
                                    visible: done.row.itemId !== ""
                                    iconName: "play_arrow"
                                    text: L.recPlay
                                    onClicked: recState.play(done.row.itemId, playButton)
                                },
                                Kit.IconButton {
                                    objectName: "keepButton"
                                    visible: done.row.canManage
                                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                                    iconName: done.row.keep ? "lock" : "lock_open"
                                    iconColor: done.row.keep ? Ov.bulb : Ov.text
                                    text: done.row.keep ? L.recAllowCleanUp : L.recKeepForever
                                    onClicked: recState.setKeep(done.row.id, !done.row.keep)
                                },
                                Kit.IconButton {
                                    objectName: "deleteButton"
                                    visible: done.row.canManage
                                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                                    iconName: "delete"
                                    text: L.recDelete
                                    onClicked: recState.deleteRecording(done.row.id)
                                }
                            ]
                        }
                    }
                }

                RecordingsCard {
                    objectName: "problemsCard"
                    width: body.width
                    visible: recState.problems.count > 0
                    title: L.recProblems

                    Repeater {
                        model: recState.problems
                        RecordingsLine {
                            id: failed
                            objectName: "problem-" + row.id
                            lead: Kit.Icon {
                                name: "warning"
                                size: 18
                                color: Ov.onAir
                            }
                            Small {
                                objectName: "problemText"
                                text: failed.row.problem
                                color: Ov.onAir
                            }
                            actions: [
                                Kit.IconButton {
                                    objectName: "removeButton"
                                    visible: failed.row.canManage
                                    iconName: "close"
                                    text: L.recRemove
                                    onClicked: recState.remove(failed.row.id)
                                }
                            ]
                        }
                    }
                }

                RecordingsCard {
                    objectName: "seriesCard"
                    width: body.width
                    title: L.recSeries

                    Hint {
                        visible: recState.rules.count === 0
                        text: L.recNoSeries
                    }
                    Repeater {
                        model: recState.rules
                        RecordingsRule {
                            required property var row
                            objectName: "rule-" + row.id
                            rule: row
                            choices: recState.keepChoices
                            onStopSeries: recState.stopSeries(row.id)
                            onNewOnlyChosen: (newOnly) => recState.setNewOnly(row.id, newOnly)
                            onKeepChosen: (choice) => recState.setKeepLatest(row.id, choice)
                        }
                    }
                }

                RecordingsCard {
                    objectName: "storageCard"
                    width: body.width
                    title: L.recStorage

                    Text {
                        objectName: "storageUsed"
                        text: recState.storage.used || ""
                        font: ThemeText.headlineMedium
                        color: Ov.text
                        textFormat: Text.PlainText
                    }
                    Item { width: 1; height: 10; visible: recState.storage.bar === true }
                    Rectangle {
                        objectName: "storageBar"
                        visible: recState.storage.bar === true
                        height: 6
                        radius: 4
                        color: Ov.line
                        Rectangle {
                            objectName: "storageShare"
                            width: parent.width * (recState.storage.share || 0)
                            height: parent.height
                            radius: parent.radius
                            color: recState.storage.full ? Ov.onAir : Ov.bulb
                        }
                    }
                    Item { width: 1; height: 6; visible: recState.storage.bar === true }
                    Hint {
                        objectName: "storageLimit"
                        visible: text !== ""
                        text: recState.storage.limit || ""
                    }
                    Hint {
                        objectName: "storageFree"
                        visible: text !== ""
                        text: recState.storage.free || ""
                    }
                    Hint {
                        objectName: "storageKept"
                        visible: text !== ""
                        text: recState.storage.kept || ""
                    }
                    Item { width: 1; height: 12; visible: libraryButton.visible }
                    Item {
                        height: libraryButton.visible ? libraryButton.height : 0
                        Kit.OutlinedButton {
                            id: libraryButton
                            objectName: "openLibrary"
                            visible: (recState.storage.libraryId || "") !== ""
                            text: L.recOpenLibrary
                            onClicked: recState.openLibrary(libraryButton)
                        }
                    }
                }
            }
        }
    }

    // A muted line of text that wraps.
    component Hint: Text {
        font: ThemeText.bodyMedium
        color: Ov.muted
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    // A small line of text that wraps.
    component Small: Text {
        width: parent ? parent.width : implicitWidth
        font.family: ThemeText.family
        font.pixelSize: 12
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
}
