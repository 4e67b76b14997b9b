import QtQuick
import QtQuick.Controls
import Orvelo.Core
import Orvelo.Kit

// The frame of the DialogService's dialogs: a modal card over the window
// with the request's title, registered with the Navigator so that the back
// keys close it first. The card is as wide as its content asks (at least
// 360, at most the window less a margin); a body taller than the window
// scrolls. answer() gives the request its result and closes;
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
    // Every key pressed while the focus stands anywhere in the card, before
    // the frame's own keys (a handler that accepts it keeps it).
    signal keyPressed(var event)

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
    bottomPadding: 24
    leftPadding: bottomSheet ? 0 : 24
    rightPadding: bottomSheet ? 0 : 24
    // Escape, the back keys (through the Navigator) and a click outside
    // close it.
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // The widest the card may be, and the height its content may take
    // before it scrolls: the window less a margin.
    readonly property real maxCardWidth: parent ? parent.width - 48 : 560
    readonly property real maxContentHeight: parent
        ? parent.height - (bottomSheet ? 24 : 48) - topPadding - bottomPadding : 10000

    // The width the body's content asks for: each element's width, implicit
    // width (a wrapping text asks for at most 560) or the `preferredWidth`
    // it declares (a column, whose implicit width is its own), whichever is
    // largest. Measured when the content changes, not bound: the body's
    // width follows from it, so the card grows and never narrows while it
    // shows.
    property real naturalWidth: 0
    function measure() {
        let widest = 0
        for (let i = 0; i < body.children.length; ++i) {
            const child = body.children[i]
            // Before the card shows every child counts (none is visible
            // yet); once open only the ones that show.
            if (frame.opened && !child.visible)
                continue
            let wanted = Math.max(child.implicitWidth, child.preferredWidth || 0)
            if (child.wrapMode !== undefined && child.wrapMode !== Text.NoWrap)
                wanted = Math.min(560, wanted)
            // A child that follows the body's width asks for what it has.
            wanted = Math.max(wanted, child.width)
            widest = Math.max(widest, wanted)
        }
        frame.naturalWidth = widest
    }

    // The element that had the focus before the dialog took it gets it
    // back when the dialog closes, while it still stands and unless a
    // dialog that opened meanwhile holds the focus.
    property Item focusBefore: null
    onAboutToShow: {
        frame.measure()
        const window = frame.parent ? frame.parent.Window.window : null
        frame.focusBefore = window ? window.activeFocusItem : null
    }
    onOpened: {
        frame.measure()
        Navigator.addDialog(frame)
        // The element that takes the focus first shows, also far down a
        // list taller than the window.
        const window = frame.parent ? frame.parent.Window.window : null
        if (window && window.activeFocusItem)
            FocusNavigator.reveal(window.activeFocusItem, 0)
    }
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
        implicitWidth: Math.min(frame.maxCardWidth - frame.leftPadding - frame.rightPadding,
                                Math.max(360, frame.naturalWidth))
        implicitHeight: column.implicitHeight
        focus: true
        Keys.onPressed: (event) => frame.keyPressed(event)

        Column {
            id: column
            width: parent.width
            spacing: frame.bottomSheet ? 0 : 18

            Column {
                id: header
                width: parent.width
                visible: !!frame.args.icon || (frame.args.title || "") !== ""
                spacing: column.spacing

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
            }
            // The body scrolls when the card would be taller than the
            // window; the focused element scrolls into view (the navigator
            // brings it there).
            Flickable {
                id: bodyView
                objectName: "dialogBody"
                width: parent.width
                height: Math.min(body.implicitHeight,
                                 Math.max(96, frame.maxContentHeight - (header.visible
                                                                        ? header.implicitHeight + column.spacing : 0)))
                contentWidth: width
                contentHeight: body.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: contentHeight > height
                ScrollBar.vertical: ScrollBar {
                    policy: bodyView.contentHeight > bodyView.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
                }
                FocusScope {
                    width: parent.width
                    height: body.implicitHeight
                    focus: true
                    Column {
                        id: body
                        width: parent.width
                        spacing: 12
                        onChildrenRectChanged: Qt.callLater(frame.measure)
                    }
                }
            }
        }
    }
}
