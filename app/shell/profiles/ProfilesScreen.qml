import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The root screen of the profiles stage: every profile of the account as a
// tile, in a centred wrap under the logo and "Who's watching?". Picking a
// tile switches to that profile, after its PIN when it has one. The
// current profile's tile has the focus first.
FocusScope {
    id: screen
    objectName: "profilesScreen"
    ProfilesScreenState {
        id: picker
    }

    readonly property int tileWidth: 120 + 6   // the tile and its focus ring
    // The current profile's tile, which the focus belongs on.
    property Item currentTile: null

    // Reached from a menu of the shell, the screen that fades out may take
    // the focus back as that menu closes (or lose it as it goes): while no
    // dialog is open and the focus stands outside this screen, on nothing
    // or on something disabled, the current profile's tile takes it.
    function claimFocus() {
        const window = screen.Window.window
        if (!window || !screen.enabled || !screen.visible || screen.currentTile === null
                || DialogService.openCount > 0)
            return
        if (Kit.FocusNavigator.layerOf(screen) !== window.contentItem)
            return
        for (let item = window.activeFocusItem; item; item = item.parent) {
            if (item === screen)
                return
        }
        screen.currentTile.forceActiveFocus()
    }
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() { Qt.callLater(screen.claimFocus) }
    }
    readonly property int gap: 24
    readonly property int perRow: Math.max(1, Math.floor((scroller.width - 64 + gap) / (tileWidth + gap)))
    // The profiles in rows of at most perRow, for a wrap whose rows are
    // centred.
    readonly property var rows: {
        const list = picker.profiles
        const result = []
        for (let i = 0; i < list.length; i += perRow)
            result.push(list.slice(i, i + perRow).map((p, k) => ({ profile: p, position: i + k })))
        return result
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight + 64)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(32, (scroller.height - implicitHeight) / 2)
            width: scroller.width - 64

            Kit.OrveloLogo {
                height: 36
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Item { width: 1; height: 36 }
            Text {
                objectName: "whosWatching"
                width: parent.width
                text: L.whosWatching.toUpperCase()
                font: ThemeText.displayMedium
                lineHeight: ThemeText.displayLineHeight
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Ov.text
                textFormat: Text.PlainText
            }
            Item { width: 1; height: 36 }
            Kit.FocusGroup {
                objectName: "profileWrap"
                width: parent.width
                height: wrap.implicitHeight
                Column {
                    id: wrap
                    width: parent.width
                    spacing: screen.gap
                    Repeater {
                        model: screen.rows
                        Row {
                            required property var modelData
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: screen.gap
                            Repeater {
                                model: modelData
                                ProfileTile {
                                    id: profileTile
                                    required property var modelData
                                    profile: modelData.profile
                                    autofocus: modelData.position === picker.currentIndex
                                    onTap: picker.pick(modelData.profile.id)
                                    Component.onCompleted: {
                                        if (autofocus) {
                                            screen.currentTile = profileTile
                                            Qt.callLater(screen.claimFocus)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    component ProfileTile: Kit.Pickable {
        id: tile
        property var profile
        objectName: "profile-" + profile.id
        radius: 28
        focusScale: 1.08
        Column {
            width: 120
            topPadding: 8
            bottomPadding: 8
            spacing: 0
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 104
                height: 104
                Kit.ProfileAvatar {
                    profile: tile.profile
                    size: 104
                }
                Badge {
                    objectName: "lockBadge"
                    visible: tile.profile.hasPin
                    x: 104 + 4 - width
                    y: 104 + 4 - height
                }
            }
            Item { width: 1; height: 12 }
            Text {
                width: 104
                anchors.horizontalCenter: parent.horizontalCenter
                text: tile.profile.name
                font.family: ThemeText.family
                font.pixelSize: 17
                font.weight: 600
                color: Ov.text
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
            }
            Kit.Label {
                objectName: "kidsLabel"
                visible: tile.profile.isKids
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 4
                text: L.kidsLabel
                color: Ov.bulb
            }
        }
    }
}
