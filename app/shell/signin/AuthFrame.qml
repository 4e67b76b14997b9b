import QtQuick
import QtQuick.Controls
import Orvelo.Core
import Orvelo.Kit as Kit

// The frame around the connect and sign-in forms. Wider than 820: a
// decorative half with the logo and the bulbs beside the form; otherwise
// the form alone with a small logo above it. The form column is at most
// 460 wide, padded 28, scrolls when it does not fit, and stretches its
// children to its width.
FocusScope {
    id: frame
    default property alias content: column.data
    readonly property bool wide: width > 820

    Row {
        anchors.fill: parent

        Rectangle {
            id: panel
            visible: frame.wide
            width: frame.wide ? frame.width / 2 : 0
            height: parent.height
            color: Ov.ink
            RadialGlow {
                anchors.centerIn: parent
                width: Math.min(parent.width, parent.height)
                height: width
                glow: Ov.bulb
            }
            Column {
                anchors.centerIn: parent
                spacing: 28
                Kit.OrveloLogo { height: 72; anchors.horizontalCenter: parent.horizontalCenter }
                Kit.Bulbs { count: 13; anchors.horizontalCenter: parent.horizontalCenter }
            }
        }

        Item {
            width: frame.wide ? frame.width / 2 : frame.width
            height: parent.height

            Flickable {
                id: scroller
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 460)
                height: Math.min(parent.height, contentHeight)
                anchors.verticalCenter: parent.verticalCenter
                contentHeight: form.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                FocusScope {
                    id: form
                    focus: true
                    width: scroller.width
                    height: column.implicitHeight + 56
                    Column {
                        id: column
                        x: 28
                        y: 28
                        width: parent.width - 56
                        Item {
                            visible: !frame.wide
                            height: visible ? 40 + 32 : 0
                            Kit.OrveloLogo { height: 40 }
                        }
                        onChildrenChanged: stretch()
                        Component.onCompleted: stretch()
                        function stretch() {
                            for (let i = 0; i < children.length; ++i)
                                children[i].width = Qt.binding(() => column.width)
                        }
                    }
                }
            }
        }
    }
}
