import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The party panel at the player's right edge: title, code and close; the
// members as chips; the host's host-only switch (a guest of a host-only
// party reads the rule instead); the reaction buttons; the chat with its
// input; "Invite" and, for the host, "End for everyone", for a guest
// "Leave". Names, chat lines and reactions are plain text on one line.
// The page reacts to the four requests.
Rectangle {
    id: panel
    objectName: "partyPanel"
    property alias party: state.party
    signal closeRequested()
    signal inviteRequested()
    signal leaveRequested()
    signal endRequested()

    color: Ov.surface
    border.width: 1
    border.color: Ov.line
    implicitWidth: 380

    PartyPanelState {
        id: state
        onUpdated: Qt.callLater(panel.scrollChatToEnd)
    }

    function scrollChatToEnd() {
        if (chatList.count > 0)
            chatList.positionViewAtEnd()
    }

    Component.onCompleted: {
        closeButton.forceActiveFocus()
        Qt.callLater(panel.scrollChatToEnd)
    }

    Kit.FocusGroup {
        id: body
        x: 16
        y: 12
        width: panel.width - 32
        height: panel.height - 24

        Column {
            id: top
            width: parent.width
            spacing: 10

            // Title, code, close.
            Item {
                width: parent.width
                height: Math.max(title.implicitHeight, closeButton.height)
                Text {
                    id: title
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - codeLabel.width - closeButton.width - 16
                    text: L.partyWatchTogether
                    font: ThemeText.titleLarge
                    color: Ov.text
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Kit.Label {
                    id: codeLabel
                    objectName: "partyPanelCode"
                    anchors.right: closeButton.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: state.code
                }
                Kit.IconButton {
                    id: closeButton
                    objectName: "partyPanelClose"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    text: L.close
                    onClicked: panel.closeRequested()
                }
            }

            // Members.
            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: state.members
                    Rectangle {
                        required property var modelData
                        objectName: "partyMember"
                        height: 28
                        width: Math.min(body.width, chipRow.implicitWidth + 20)
                        radius: 14
                        color: Ov.raised
                        border.width: 1
                        border.color: Ov.line
                        Row {
                            id: chipRow
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            Kit.Icon {
                                name: modelData.host ? "star" : "person"
                                size: 16
                                color: modelData.host ? Ov.bulb : Ov.muted
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                width: Math.min(implicitWidth, body.width - 50)
                                text: modelData.label
                                font: ThemeText.bodySmall
                                color: Ov.text
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                }
            }

            // The host's switch.
            Kit.Pickable {
                id: hostSwitch
                objectName: "partyHostOnlySwitch"
                visible: state.isHost
                width: parent.width
                radius: 12
                onTap: state.setHostOnly(!state.hostOnly)
                Accessible.role: Accessible.CheckBox
                Accessible.name: L.partyHostOnly
                Accessible.checked: state.hostOnly
                Item {
                    width: hostSwitch.width - 6
                    height: 44
                    Text {
                        x: 8
                        width: parent.width - track.width - 28
                        anchors.verticalCenter: parent.verticalCenter
                        text: L.partyHostOnly
                        font: ThemeText.bodyMedium
                        color: Ov.text
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                    Rectangle {
                        id: track
                        objectName: "partyHostOnlyTrack"
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: 44
                        height: 26
                        radius: height / 2
                        color: state.hostOnly ? Ov.bulb : Ov.raised
                        border.width: state.hostOnly ? 0 : 2
                        border.color: Ov.lineStrong
                        Rectangle {
                            width: 18
                            height: 18
                            radius: 9
                            anchors.verticalCenter: parent.verticalCenter
                            x: state.hostOnly ? parent.width - width - 4 : 4
                            color: state.hostOnly ? Ov.onBulb : Ov.muted
                            Behavior on x { NumberAnimation { duration: 120 } }
                        }
                    }
                }
            }
            Text {
                objectName: "partyHostOnlyLine"
                visible: state.hostOnlyLine
                width: parent.width
                text: L.partyHostOnly
                font: ThemeText.bodySmall
                color: Ov.muted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }

            // Reactions, one focus group.
            Kit.FocusGroup {
                width: parent.width
                Flow {
                    width: body.width
                    spacing: 2
                    Repeater {
                        model: state.reactions
                        Kit.Pickable {
                            id: reactButton
                            required property string modelData
                            objectName: "partyReact-" + modelData
                            radius: 10
                            onTap: state.react(modelData)
                            Accessible.name: modelData
                            Text {
                                width: 40
                                height: 40
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                text: reactButton.modelData
                                font.pixelSize: 24
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Ov.line
            }
        }

        // Chat.
        ListView {
            id: chatList
            objectName: "partyChat"
            y: top.height + 10
            width: parent.width
            height: Math.max(0, inputBox.y - y - 8)
            clip: true
            spacing: 4
            model: state.chat
            activeFocusOnTab: false
            boundsBehavior: Flickable.StopAtBounds
            delegate: Row {
                required property var modelData
                width: chatList.width
                spacing: 0
                Text {
                    id: sender
                    width: Math.min(implicitWidth, chatList.width * 0.4)
                    text: modelData.name + "  "
                    font.family: ThemeText.bodyMedium.family
                    font.pixelSize: ThemeText.bodyMedium.pixelSize
                    font.bold: true
                    color: modelData.mine ? Ov.bulb : Ov.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
                Text {
                    width: chatList.width - sender.width
                    text: modelData.text
                    font: ThemeText.bodyMedium
                    color: Ov.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
            }
        }

        // Chat input and send.
        Rectangle {
            id: inputBox
            y: bottomRow.y - 8 - height
            width: parent.width
            height: 48
            radius: 14
            color: Ov.raised
            border.width: chatInput.activeFocus ? 2 : 1
            border.color: chatInput.activeFocus ? Ov.bulb : Ov.lineStrong

            TextInput {
                id: chatInput
                objectName: "partyChatInput"
                x: 14
                width: parent.width - x - sendButton.width - 8
                anchors.verticalCenter: parent.verticalCenter
                maximumLength: state.maxChat
                font: ThemeText.bodyMedium
                color: Ov.text
                selectionColor: Ov.bulb
                selectedTextColor: Ov.onBulb
                selectByMouse: true
                clip: true
                activeFocusOnTab: true
                EnterKey.type: Qt.EnterKeySend
                Accessible.name: L.partySaySomething
                // The player's own keys (Space, F, M, I, Enter) type here.
                Keys.onShortcutOverride: (event) => {
                    event.accepted = event.text !== "" || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                }
                onAccepted: panel.send()

                Text {
                    visible: chatInput.text === ""
                    text: L.partySaySomething
                    font: chatInput.font
                    color: Ov.subtle
                    textFormat: Text.PlainText
                }
            }
            Kit.IconButton {
                id: sendButton
                objectName: "partySend"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                iconName: "send"
                text: L.partySend
                onClicked: panel.send()
            }
        }

        // Invite; End for everyone or Leave.
        Item {
            id: bottomRow
            y: body.height - height
            width: parent.width
            height: Math.max(inviteButton.height, endButton.height)
            Kit.TextButton {
                id: inviteButton
                objectName: "partyInvite"
                text: L.partyInvite
                iconName: "person_add"
                onClicked: panel.inviteRequested()
            }
            Kit.TextButton {
                id: endButton
                objectName: state.isHost ? "partyEnd" : "partyLeave"
                anchors.right: parent.right
                text: state.isHost ? L.partyEndForEveryone : L.partyLeave
                onClicked: state.isHost ? panel.endRequested() : panel.leaveRequested()
            }
        }
    }

    function send() {
        state.send(chatInput.text)
        chatInput.text = ""
    }
}
