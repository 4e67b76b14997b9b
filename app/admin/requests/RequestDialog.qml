import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The request dialog of one title (RequestDialogState, titled with it): its
// poster, year and kind, story, the label of its request, the error of a
// failed request, and Close beside "More info" (a title on the server) or
// "Request" (a title nobody asked for).
Kit.DialogFrame {
    id: dialog
    property RequestDialogState model
    readonly property var candidate: dialog.model ? dialog.model.candidate : undefined

    width: Math.min(560, parent ? parent.width - 32 : 560)

    Row {
        width: parent.width
        spacing: 16

        Kit.NetImage {
            width: 110
            height: 165
            radius: 10
            kind: "thumb"
            path: dialog.candidate ? dialog.candidate.poster : undefined
        }
        Column {
            width: parent.width - 126
            spacing: 8
            Text {
                objectName: "requestKind"
                width: parent.width
                text: (L.language, RequestLook.kindLine(dialog.candidate))
                textFormat: Text.PlainText
                font: ThemeText.bodyMedium
                color: Ov.muted
            }
            Kit.Label {
                objectName: "requestStatus"
                visible: text !== ""
                text: dialog.model ? dialog.model.statusLabel : ""
                color: Ov.bulb
            }
            Text {
                objectName: "requestOverview"
                width: parent.width
                visible: text !== ""
                text: dialog.candidate && dialog.candidate.overview !== undefined ? dialog.candidate.overview : ""
                textFormat: Text.PlainText
                font: ThemeText.bodyMedium
                color: Ov.text
                wrapMode: Text.Wrap
                maximumLineCount: 8
                elide: Text.ElideRight
            }
        }
    }
    Text {
        objectName: "requestError"
        width: parent.width
        visible: dialog.model !== null && dialog.model.error !== ""
        text: dialog.model ? (L.language, Kit.ErrorText.errorText(dialog.model.error || null)) : ""
        textFormat: Text.PlainText
        font: ThemeText.bodyMedium
        color: Ov.onAir
        wrapMode: Text.Wrap
    }
    Row {
        anchors.right: parent.right
        spacing: 12
        Kit.OutlinedButton {
            objectName: "requestClose"
            text: L.close
            focus: !dialog.model || dialog.model.action === ""
            onClicked: dialog.model ? dialog.model.close() : dialog.close()
        }
        Kit.FilledButton {
            objectName: "requestMoreInfo"
            visible: dialog.model !== null && dialog.model.action === "moreInfo"
            text: L.requestMoreInfo
            focus: visible
            onClicked: dialog.model.moreInfo()
        }
        Kit.FilledButton {
            objectName: "requestSend"
            visible: dialog.model !== null && dialog.model.action === "request"
            text: L.requestTitle
            iconName: "add"
            busy: dialog.model !== null && dialog.model.busy
            enabled: !busy
            focus: visible
            onClicked: dialog.model.request()
        }
    }
}
