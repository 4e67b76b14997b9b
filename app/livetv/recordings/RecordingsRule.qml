import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// One series rule on the recordings page, 8 above and below: the repeat
// icon, the series' title and its channel with the counts, the stop
// button; then, for a rule the user may change, "New episodes only" and
// the number of recordings to keep. `rule` is the rule's map of the state.
Item {
    id: ruleLine
    property var rule: ({})
    property var choices: []

    signal stopSeries()
    signal newOnlyChosen(bool newOnly)
    signal keepChosen(int choice)

    implicitHeight: column.implicitHeight + 16

    Column {
        id: column
        y: 8
        width: ruleLine.width
        spacing: 4

        Item {
            width: column.width
            height: Math.max(texts.implicitHeight, stopButton.visible ? stopButton.height : 0)

            Kit.Icon {
                width: 32
                anchors.verticalCenter: parent.verticalCenter
                name: "repeat"
                size: 18
                color: LiveLook.recordingRed
            }
            Column {
                id: texts
                x: 32
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 32 - (stopButton.visible ? stopButton.width + 12 : 0)
                Text {
                    objectName: "ruleTitle"
                    width: texts.width
                    text: ruleLine.rule.title || ""
                    font.family: ThemeText.family
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    color: Ov.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "ruleLine"
                    width: texts.width
                    text: ruleLine.rule.line || ""
                    font.family: ThemeText.family
                    font.pixelSize: 12
                    color: Ov.subtle
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
            Kit.IconButton {
                id: stopButton
                objectName: "stopSeriesButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: ruleLine.rule.canManage === true
                iconName: "delete"
                text: L.recStopSeries
                onClicked: ruleLine.stopSeries()
            }
        }

        Flow {
            objectName: "ruleControls"
            x: 24
            width: column.width - 24
            spacing: 16
            visible: ruleLine.rule.canManage === true

            CheckBox {
                id: newOnlyBox
                objectName: "newOnlyBox"
                text: L.recNewOnly
                checked: ruleLine.rule.newOnly === true
                focusPolicy: Qt.StrongFocus
                // The box follows the rule: the click only asks the server.
                onToggled: {
                    const wanted = newOnlyBox.checked
                    newOnlyBox.checked = Qt.binding(() => ruleLine.rule.newOnly === true)
                    ruleLine.newOnlyChosen(wanted)
                }
                indicator: Kit.Icon {
                    x: newOnlyBox.leftPadding
                    anchors.verticalCenter: parent.verticalCenter
                    name: newOnlyBox.checked ? "check_box" : "check_box_outline_blank"
                    color: newOnlyBox.checked ? Ov.bulb : Ov.muted
                }
                contentItem: Text {
                    leftPadding: 32
                    verticalAlignment: Text.AlignVCenter
                    text: newOnlyBox.text
                    font: ThemeText.bodyMedium
                    color: Ov.text
                    textFormat: Text.PlainText
                }
                background: Rectangle {
                    radius: 8
                    color: newOnlyBox.activeFocus ? Ov.hover : "transparent"
                    border.width: newOnlyBox.activeFocus ? 2 : 0
                    border.color: Ov.bulb
                }
            }

            Row {
                spacing: 8
                height: keepBox.height
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: L.recKeep
                    font: ThemeText.bodyMedium
                    color: Ov.text
                    textFormat: Text.PlainText
                }
                ComboBox {
                    id: keepBox
                    objectName: "keepBox"
                    model: ruleLine.choices
                    currentIndex: ruleLine.rule.keepIndex === undefined ? 0 : ruleLine.rule.keepIndex
                    focusPolicy: Qt.StrongFocus
                    implicitWidth: 110
                    // The arrows move the focus, as everywhere: they would
                    // otherwise change the choice (and ask the server).
                    Keys.onUpPressed: (event) => {
                        Kit.FocusNavigator.moveFocus(keepBox, Kit.FocusNavigator.Up)
                        event.accepted = true
                    }
                    Keys.onDownPressed: (event) => {
                        Kit.FocusNavigator.moveFocus(keepBox, Kit.FocusNavigator.Down)
                        event.accepted = true
                    }
                    // As the box: the choice asks the server, the rule answers.
                    onActivated: (index) => {
                        keepBox.currentIndex = Qt.binding(() => ruleLine.rule.keepIndex === undefined
                                                                ? 0 : ruleLine.rule.keepIndex)
                        ruleLine.keepChosen(index)
                    }
                    background: Rectangle {
                        radius: 8
                        color: keepBox.activeFocus ? Ov.hover : Ov.raised
                        border.width: keepBox.activeFocus ? 2 : 1
                        border.color: keepBox.activeFocus ? Ov.bulb : Ov.line
                    }
                }
            }
        }
    }
}
