import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The details of one programme of the guide and its actions, left to
// right: Close, then Cancel recording (Stop and discard while it records)
// or Record, Record series, and Watch now (Go to channel when it is not on
// the air), which has the focus first. Its model (ProgrammeDetails) runs
// the actions; while one runs the recording actions are disabled and its
// button turns a small circle in place of its icon.
Kit.DialogFrame {
    id: dialog
    property ProgrammeDetails model
    readonly property ProgrammeDetails details: model

    Row {
        width: 460
        spacing: 8
        Text {
            objectName: "programmeTitle"
            width: Math.min(implicitWidth, parent.width - (dot.visible ? dot.width + 8 : 0))
            text: dialog.details ? dialog.details.title : ""
            font: ThemeText.titleLarge
            color: Ov.text
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        RecDot {
            id: dot
            objectName: "programmeMark"
            anchors.verticalCenter: parent.verticalCenter
            recordingState: dialog.details ? dialog.details.recording : undefined
            series: dialog.details ? dialog.details.series : false
            size: 18
        }
    }

    Column {
        width: 460
        Kit.Label {
            objectName: "programmeHeading"
            width: parent.width
            text: dialog.details ? dialog.details.heading : ""
            color: dialog.details && dialog.details.airing ? Ov.bulb : Ov.subtle
            elide: Text.ElideRight
        }
        Text {
            objectName: "programmeSubTitle"
            visible: text !== ""
            topPadding: 8
            width: parent.width
            text: dialog.details ? dialog.details.subTitle : ""
            font.family: ThemeText.family
            font.pixelSize: ThemeText.bodyLarge.pixelSize
            font.weight: 600
            color: Ov.text
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Text {
            objectName: "programmeCategory"
            visible: text !== ""
            topPadding: 4
            width: parent.width
            text: dialog.details ? dialog.details.category : ""
            font: ThemeText.bodySmall
            color: Ov.muted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Item {
            visible: description.text !== ""
            width: parent.width
            height: 10
        }
        ScrollView {
            visible: description.text !== ""
            width: parent.width
            height: Math.min(240, description.implicitHeight)
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            Text {
                id: description
                objectName: "programmeDescription"
                width: 460
                text: dialog.details ? dialog.details.description : ""
                font: ThemeText.bodyMedium
                color: Ov.text
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
        Text {
            objectName: "programmeSeriesNote"
            visible: dialog.details ? dialog.details.series : false
            topPadding: 10
            width: parent.width
            text: L.liveSeriesNote
            font: ThemeText.bodySmall
            color: Ov.muted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Text {
            objectName: "programmeError"
            visible: text !== ""
            topPadding: 10
            width: parent.width
            text: dialog.details ? dialog.details.error : ""
            font: ThemeText.bodyMedium
            color: Ov.onAir
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }

    Flow {
        width: parent ? parent.width : 460
        spacing: 8
        layoutDirection: Qt.LeftToRight
        readonly property bool running: dialog.details ? dialog.details.busy !== "" : false

        Kit.TextButton {
            objectName: "programmeClose"
            text: L.close
            onClicked: dialog.details.close()
        }
        Kit.OutlinedButton {
            objectName: "programmeCancel"
            visible: dialog.details ? dialog.details.canCancel : false
            enabled: !parent.running
            busy: dialog.details ? dialog.details.busy === "cancel" : false
            iconName: "close"
            text: dialog.details && dialog.details.cancelStops ? L.liveStopDiscard : L.liveCancelRecording
            onClicked: dialog.details.cancelRecording()
        }
        Kit.OutlinedButton {
            objectName: "programmeRecord"
            visible: dialog.details ? dialog.details.canRecord : false
            enabled: !parent.running
            busy: dialog.details ? dialog.details.busy === "record" : false
            iconName: "fiber_manual_record"
            iconColor: LiveLook.recordingRed
            text: L.liveRecord
            onClicked: dialog.details.recordProgramme()
        }
        Kit.OutlinedButton {
            objectName: "programmeSeries"
            visible: dialog.details ? dialog.details.canRecordSeries : false
            enabled: !parent.running
            busy: dialog.details ? dialog.details.busy === "series" : false
            iconName: "repeat"
            text: L.liveRecordSeries
            onClicked: dialog.details.recordSeries()
        }
        Kit.FilledButton {
            objectName: "programmeWatch"
            iconName: "live_tv"
            text: dialog.details && dialog.details.airing ? L.liveWatchNow : L.liveGoToChannel
            focus: true
            onClicked: dialog.details.watch()
        }
    }
}
