import QtQuick
import QtTest
import Orvelo
import Orvelo.Core

// The live player page's keys: OK shows a hidden overlay first and opens
// the actions sheet only while the overlay is shown; Context Menu opens
// the sheet at once; a repeat of it does nothing.
Item {
    id: stage
    width: 1280
    height: 720

    property var sheets: []

    Connections {
        target: DialogService
        function onOpened(id, kind, args, model) {
            stage.sheets.push({ id: id, kind: kind, options: args.options })
        }
    }

    Component {
        id: playerComponent
        LivePlayerScreen {
            anchors.fill: parent
            focus: true
            zapList: liveDriver.zapList(2)
            startIndex: 1
        }
    }

    TestCase {
        name: "LivePlayerScreen"
        when: windowShown

        function cleanup() {
            DialogService.dismissAll()
            stage.sheets = []
            liveDriver.setInfoDuration(5000)
        }

        function makePage() {
            const page = createTemporaryObject(playerComponent, stage)
            verify(page)
            page.forceActiveFocus()
            tryVerify(() => findChild(page, "livePlayerContent").activeFocus, 20000)
            return page
        }

        function test_okShowsThenOpens() {
            const page = makePage()
            const player = page.pageState
            compare(player.index, 1)
            liveDriver.setInfoDuration(50)
            player.showInfo()
            tryCompare(player, "infoVisible", false, 20000)
            // The info that OK shows stays while the second OK comes, on a
            // slow build too: it would stand for an hour.
            liveDriver.setInfoDuration(3600000)
            keyClick(Qt.Key_Select)
            verify(player.infoVisible)
            wait(0)
            compare(stage.sheets.length, 0)
            keyClick(Qt.Key_Return)
            tryCompare(stage.sheets, "length", 1, 20000)
            compare(stage.sheets[0].kind, "sheet")
            compare(stage.sheets[0].options, ["Record this channel now"])
        }

        function test_menuOpens() {
            const page = makePage()
            keyDriver.press(page, Qt.Key_Menu, true)
            wait(0)
            compare(stage.sheets.length, 0)
            keyClick(Qt.Key_Menu)
            tryCompare(stage.sheets, "length", 1, 20000)
        }

        function test_zapKeys() {
            const page = makePage()
            const player = page.pageState
            keyClick(Qt.Key_Down)
            compare(player.index, 0)
            keyClick(Qt.Key_Up)
            compare(player.index, 1)
            compare(findChild(page, "liveChannelTitle").text, "Channel 1")
        }
    }
}
