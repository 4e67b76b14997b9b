import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The screen of the ready stage: one destination page at a time with the
// mini player below it; the side menu beside it on a window at least 720
// wide, else the bottom bar below it and, on Home, the bell and the
// profile avatar over it. Back away from Home returns to Home.
FocusScope {
    id: shell
    objectName: "shell"

    readonly property bool wide: state.isWide(width)
    readonly property alias shellState: state
    readonly property alias page: pageLoader

    ShellState {
        id: state
        // A destination picked anew: its row stands in for the page's own
        // initial focus, as on arrival.
        onPageChanged: {
            shell.loadPage()
            Qt.callLater(shell.focusSelected)
        }
        onUpdateOffered: (check) => updateDialog.createObject(shell, { check: check }).open()
    }

    BackGuard.canPop: state.currentIndex === 0
    BackGuard.onBackRequested: state.back()

    Component.onCompleted: {
        loadPage()
        state.start(shell)
        Qt.callLater(shell.focusSelected)
    }

    // On arrival and when a destination is picked, the shown destination's
    // menu row or bar entry holds the focus until the page places its own
    // initial focus (the home page's Play, once its content is there); a
    // page that placed it first keeps it, and so does a page pushed over
    // the shell meanwhile.
    function focusSelected() {
        if (Navigator.depth > 1)
            return
        for (let item = shell.Window.activeFocusItem; item; item = item.parent) {
            if (item === pageLoader)
                return
        }
        const node = shell.wide ? menu.selectedNode : bar.selectedNode
        node.requestFocus()
        Kit.FocusNavigator.standIn = node
    }

    // A page may name where the focus goes when it comes from the menu
    // (enterFromMenu(), true when it placed it).
    function enterPage() {
        const page = pageLoader.item
        return page !== null && typeof page.enterFromMenu === "function" && page.enterFromMenu()
    }

    function loadPage() {
        pageLoader.source = ""
        pageLoader.setSource(Pages.url(state.pageName), state.pageProperties)
    }

    ProfileMenu { id: profileMenu }

    // The neighbouring parts' entry points.
    function openProfileMenu() {
        profileMenu.open()
    }
    function joinPartyWithCode() {
        PartyEntry.joinWithCode(shell)
    }
    function openNotifications() {
        state.openNotifications(shell)
    }

    SideMenu {
        id: menu
        objectName: "sideMenu"
        shellState: state
        visible: shell.wide
        height: parent.height
        enterPage: () => shell.enterPage()
        onProfileMenu: shell.openProfileMenu()
        onNotifications: shell.openNotifications()
        onJoinParty: shell.joinPartyWithCode()
    }

    Kit.FocusGroup {
        id: pageArea
        objectName: "pageArea"
        x: shell.wide ? menu.width : 0
        width: shell.width - x
        height: shell.height - (shell.wide ? 0 : bar.height)

        Loader {
            id: pageLoader
            objectName: "destinationPage"
            width: parent.width
            height: parent.height - mini.height
            focus: true
        }
        MiniPlayer {
            id: mini
            y: pageLoader.height
            width: parent.width
            height: implicitHeight
        }

        // On Home in the narrow layout: the bell and the profile avatar.
        Bell {
            visible: !shell.wide && state.currentIndex === 0
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 4
            anchors.rightMargin: 4
            onAction: shell.openNotifications()
        }
        Kit.Pickable {
            id: avatarButton
            objectName: "avatarButton"
            visible: !shell.wide && state.currentIndex === 0 && state.hasProfile
            x: 8
            y: 6
            radius: 24
            focusScale: 1.04
            onTap: shell.openProfileMenu()
            Kit.FocusTip {
                id: avatarTip
                objectName: "avatarTip"
                parent: avatarButton
                text: state.profile.name || ""
                shown: avatarButton.hovered || avatarButton.activeFocus
            }
            Item {
                width: 36 + 8
                height: 36 + 8
                Kit.ProfileAvatar {
                    anchors.centerIn: parent
                    profile: state.profile
                    size: 36
                }
            }
        }
    }

    BottomBar {
        id: bar
        objectName: "bottomBar"
        shellState: state
        visible: !shell.wide
        width: parent.width
        height: implicitHeight
        anchors.bottom: parent.bottom
    }

    Component {
        id: updateDialog
        UpdateDialog {
            onClosed: destroy()
        }
    }
}
