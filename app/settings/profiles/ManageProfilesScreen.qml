import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// "Manage profiles": a card per profile (avatar, name, main label, lock,
// age line, and the PIN, screen-time and delete buttons), "Add profile"
// while the account may have more, the note when it may not, and the
// error line of a failed load above the list it keeps.
AccountPage {
    id: page
    objectName: "manageProfilesScreen"
    title: L.profTitle

    ManageProfilesScreenState { id: profiles }
    // The first card takes the focus once, when it first comes.
    property bool focusPlaced: false
    // The first load waits for the page's first frame.
    Component.onCompleted: Qt.callLater(profiles.start)

    actions: [
        Kit.FilledButton {
            objectName: "addProfile"
            visible: profiles.canAdd
            iconName: "person_add"
            text: L.profAdd
            onClicked: profiles.add()
        }
    ]

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: pageColumn.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: pageColumn
            width: Math.min(scroller.width, 820)
            spacing: 10

            Text {
                objectName: "profilesError"
                width: pageColumn.width
                visible: text !== ""
                text: profiles.message
                font: ThemeText.bodyMedium
                color: Ov.onAir
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Kit.Spinner {
                objectName: "profilesSpinner"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !profiles.loaded && profiles.message === ""
            }
            Repeater {
                model: profiles.profiles
                // The buttons stand beside the card's own pickable area,
                // which would take their clicks.
                delegate: Item {
                    id: card
                    required property int index
                    required property var row
                    readonly property var modelData: row
                    objectName: "profileCard" + index
                    width: pageColumn.width
                    height: pick.height

                    function firstButton() {
                        for (const button of [pinButton, screenTimeButton, deleteButton]) {
                            if (button.visible && button.enabled)
                                return button
                        }
                        return null
                    }

                    Kit.Pickable {
                        id: pick
                        objectName: "profileOpen" + card.index
                        width: card.width
                        radius: 16
                        onTap: profiles.edit(card.index)
                        Component.onCompleted: {
                            if (card.index === 0 && !page.focusPlaced && Kit.FocusNavigator.mayPlaceFocus(page)) {
                                page.focusPlaced = true
                                forceActiveFocus()
                            }
                        }
                        // The buttons stand inside the card's area, so the
                        // arrows would pass them by: Right goes to the
                        // first of them.
                        Keys.onRightPressed: event => {
                            const first = card.firstButton()
                            if (first)
                                first.forceActiveFocus()
                            event.accepted = first !== null
                        }

                        Rectangle {
                            width: card.width - 6
                            height: 72
                            radius: 16
                            color: Ov.surface
                            border.width: 1
                            border.color: Ov.line

                            Kit.ProfileAvatar {
                                id: avatar
                                x: 14
                                anchors.verticalCenter: parent.verticalCenter
                                profile: card.modelData.profile
                                size: 44
                            }
                            Column {
                                anchors.left: avatar.right
                                anchors.leftMargin: 14
                                anchors.right: parent.right
                                anchors.rightMargin: buttons.width + 16
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Row {
                                    width: parent.width
                                    spacing: 8
                                    Text {
                                        objectName: "profileName"
                                        width: Math.min(implicitWidth, parent.width
                                                        - (mainLabel.visible ? mainLabel.width + 8 : 0)
                                                        - (lock.visible ? lock.width + 8 : 0))
                                        text: card.modelData.name
                                        font.family: ThemeText.listTitle.family
                                        font.pixelSize: ThemeText.listTitle.pixelSize
                                        font.bold: true
                                        color: Ov.text
                                        elide: Text.ElideRight
                                        textFormat: Text.PlainText
                                    }
                                    Kit.Label {
                                        id: mainLabel
                                        visible: card.modelData.isMain
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: L.profMain
                                        color: Ov.bulb
                                    }
                                    Kit.Icon {
                                        id: lock
                                        objectName: "profileLock"
                                        visible: card.modelData.hasPin
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: "lock"
                                        size: 16
                                        color: Ov.muted
                                    }
                                }
                                Text {
                                    objectName: "profileAgeLine"
                                    width: parent.width
                                    text: card.modelData.ageLine
                                    font: ThemeText.listSubtitle
                                    color: Ov.muted
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                    Row {
                        id: buttons
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        Kit.IconButton {
                            id: pinButton
                            objectName: "profilePin"
                            // Left from the first button goes back to the card.
                            Keys.onLeftPressed: pick.forceActiveFocus()
                            iconName: "dialpad"
                            text: L.profPin
                            onClicked: profiles.pin(card.index)
                        }
                        Kit.IconButton {
                            id: screenTimeButton
                            objectName: "profileScreenTime"
                            visible: !card.modelData.isMain
                            iconName: "timer"
                            text: L.profScreenTime
                            onClicked: profiles.openScreenTime(card.index, page)
                        }
                        Kit.IconButton {
                            id: deleteButton
                            objectName: "profileDelete"
                            visible: !card.modelData.isMain
                            iconName: "delete"
                            text: L.profDelete
                            onClicked: profiles.remove(card.index)
                        }
                    }
                }
            }
            Text {
                objectName: "profilesFull"
                width: pageColumn.width
                visible: profiles.full
                text: L.profAtMost
                font: ThemeText.bodyMedium
                color: Ov.muted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }
}
