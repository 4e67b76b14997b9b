import QtQuick
import QtQuick.Controls
import Orvelo.Core
import Orvelo.Kit

// The frame of the DialogService's dialogs: a modal card over the window
// with the request's title, registered with the Navigator so that the back
// keys close it first. answer() gives the request its result and closes;
// a frame that closes otherwise (back keys, Escape) leaves the request
// without an answer (the dialog host dismisses it).
Popup {
    id: frame
    property int requestId: -1
    property var args: ({})
    // A sheet rises from the window's bottom edge instead of standing in
    // its middle; its title takes at most two lines.
    property bool bottomSheet: false
    property real iconSize: 36
    default property alias content: body.data

    function answer(result) {
        DialogService.finish(frame.requestId, result)
        frame.close()
    }

    parent: Overlay.overlay
    anchors.centerIn: bottomSheet ? undefined : parent
    x: bottomSheet && parent ? Math.round((parent.width - width) / 2) : 0
    y: bottomSheet && parent ? parent.height - height : 0
    width: bottomSheet && parent ? Math.min(parent.width, 640) : implicitWidth
    modal: true
    focus: true
    padding: 24
    topPadding: bottomSheet ? 12 : 24
    bottomPadding: bottomSheet ? 12 : 24
    leftPadding: bottomSheet ? 0 : 24
    rightPadding: bottomSheet ? 0 : 24
    closePolicy: Popup.CloseOnEscape

    // The element that had the focus before the dialog took it gets it
    // back when the dialog closes, while it still stands and unless a
    // dialog that opened meanwhile holds the focus.
    property Item focusBefore: null
    onAboutToShow: {
        const window = frame.parent ? frame.parent.Window.window : null
        frame.focusBefore = window ? window.activeFocusItem : null
    }
    onOpened: Navigator.addDialog(frame)
    onClosed: {
        Navigator.removeDialog(frame)
        FocusNavigator.giveFocusBack(frame.focusBefore)
        frame.focusBefore = null
    }
    Component.onDestruction: DialogService.release(frame.requestId)

    background: Rectangle {
        radius: 28
        color: Ov.surface
        border.width: 1
        border.color: Ov.line
        // A sheet's lower corners stand on the window's edge.
        Rectangle {
            visible: frame.bottomSheet
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: Ov.surface
        }
    }

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.55) }

    contentItem: FocusScope {
        implicitWidth: Math.max(360, Math.min(560, column.implicitWidth))
        implicitHeight: column.implicitHeight
        focus: true

        Column {
            id: column
            width: parent.width
            spacing: frame.bottomSheet ? 0 : 18

            // The request's icon (`args.icon`), when it has one.
            Icon {
                objectName: "dialogIcon"
                visible: !!frame.args.icon
                name: frame.args.icon || ""
                size: frame.iconSize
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
                maximumLineCount: frame.bottomSheet ? 2 : 100
                elide: Text.ElideRight
                leftPadding: frame.bottomSheet ? 24 : 0
                rightPadding: frame.bottomSheet ? 24 : 0
                topPadding: frame.bottomSheet ? 4 : 0
                bottomPadding: frame.bottomSheet ? 8 : 0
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
