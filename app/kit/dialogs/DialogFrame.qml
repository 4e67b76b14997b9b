import QtQuick
import QtQuick.Controls
import Orvelo.Core

// The frame of the DialogService's dialogs: a modal card over the window
// with the request's title, registered with the Navigator so that the back
// keys close it first. answer() gives the request its result and closes;
// a frame that closes otherwise (back keys, Escape) leaves the request
// without an answer (the dialog host dismisses it).
Popup {
    id: frame
    property int requestId: -1
    property var args: ({})
    default property alias content: body.data

    function answer(result) {
        DialogService.finish(frame.requestId, result)
        frame.close()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnEscape

    onOpened: Navigator.addDialog(frame)
    onClosed: Navigator.removeDialog(frame)
    Component.onDestruction: DialogService.release(frame.requestId)

    background: Rectangle {
        radius: 28
        color: Ov.surface
        border.width: 1
        border.color: Ov.line
    }

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.55) }

    contentItem: FocusScope {
        implicitWidth: Math.max(360, Math.min(560, column.implicitWidth))
        implicitHeight: column.implicitHeight
        focus: true

        Column {
            id: column
            width: parent.width
            spacing: 18

            // The request's icon (`args.icon`), when it has one.
            Icon {
                objectName: "dialogIcon"
                visible: !!frame.args.icon
                name: frame.args.icon || ""
                size: 36
                color: Ov.bulb
            }
            Text {
                objectName: "dialogTitle"
                width: parent.width
                visible: text !== ""
                text: frame.args.title || ""
                font: ThemeText.titleLarge
                color: Ov.text
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            FocusScope {
                width: parent.width
                height: body.implicitHeight
                focus: true
                Column {
                    id: body
                    width: parent.width
                    spacing: 12
                }
            }
        }
    }
}
