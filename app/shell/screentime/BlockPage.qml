import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The page over the whole application while the profile is blocked: time's
// up or bedtime, when watching is allowed again, extra time from a parent
// (when the account has a main profile) and the way to another profile.
FocusScope {
    id: page
    objectName: "blockPage"

    BlockPageState { id: pageState }

    Rectangle {
        anchors.fill: parent
        color: Ov.ink
    }

    Kit.FocusGroup {
        anchors.centerIn: parent
        width: Math.min(560, page.width - 2 * 32)
        height: column.implicitHeight
        visible: pageState.hasStatus

        Column {
            id: column
            width: parent.width

            Kit.Icon {
                objectName: "blockIcon"
                anchors.horizontalCenter: parent.horizontalCenter
                name: pageState.icon
                size: 72
                color: Ov.bulb
            }
            Item { width: 1; height: 20 }
            Text {
                objectName: "blockTitle"
                width: parent.width
                text: pageState.title
                font: ThemeText.displaySmall
                color: Ov.text
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Item { width: 1; height: 10 }
            Text {
                objectName: "blockText"
                width: parent.width
                text: pageState.text
                font: ThemeText.bodyLarge
                color: Ov.text
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Item { width: 1; height: 14; visible: pageState.whenText !== "" }
            Kit.Label {
                objectName: "blockWhen"
                width: parent.width
                visible: pageState.whenText !== ""
                text: pageState.whenText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 28 }
            Flow {
                id: buttons
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width,
                                (extra.visible ? extra.implicitWidth + spacing : 0) + other.implicitWidth)
                spacing: 12
                Kit.FilledButton {
                    id: extra
                    objectName: "extraTimeButton"
                    visible: pageState.canGiveExtra
                    focus: visible
                    iconName: "more_time"
                    text: L.parentExtraTime
                    onClicked: pageState.giveExtra()
                }
                Kit.OutlinedButton {
                    id: other
                    objectName: "switchProfileButton"
                    focus: !extra.visible
                    iconName: "people"
                    text: L.switchProfile
                    onClicked: pageState.switchProfile()
                }
            }
        }
    }
}
