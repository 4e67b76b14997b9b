import QtQuick
import QtTest
import Orvelo
import Orvelo.Core

// Every kind of dialog the dialog host shows, in the application's own
// window with the demo program's data, opened the way the application
// opens it (OK on the element that opens it, after the steps before): the
// focus stands inside it on its first element, a held OK key's repeats act
// on none of its elements, a key reaches it, Escape
// closes it and the focus is back on the element that opened it. A kind
// the host shows without an entry here fails the walk. Also the pages a
// dialog or sheet pushes (they take their first focus as when opened
// directly) and the server update's check on the dashboard.
TestCase {
    id: test
    name: "DialogWalk"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    Component {
        id: rootComponent
        OrveloApp {}
    }

    property var root: null
    property var shell: null
    property var host: null
    // The kinds of the requests the dialog service opened, in order.
    property var openedKinds: []

    Connections {
        target: DialogService
        function onOpened(id, kind) { test.openedKinds.push(kind) }
    }

    function find(parent, name) {
        if (!parent)
            return null
        if (parent.objectName === name && parent.visible !== false)
            return parent
        for (const list of [parent.children, parent.resources]) {
            if (!list)
                continue
            for (let i = 0; i < list.length; ++i) {
                const found = find(list[i], name)
                if (found)
                    return found
            }
        }
        if (parent.contentItem && parent.contentItem !== parent && parent.contentItem.parent !== parent) {
            const found = find(parent.contentItem, name)
            if (found)
                return found
        }
        return null
    }

    function findWhere(parent, test) {
        if (!parent)
            return null
        if (test(parent))
            return parent
        for (let i = 0; parent.children && i < parent.children.length; ++i) {
            const found = findWhere(parent.children[i], test)
            if (found)
                return found
        }
        return null
    }

    // A shown button or row whose text is `text`.
    function byText(parent, text) {
        if (!parent)
            return null
        if (parent.visible && (parent.text === text || parent.label === text) && parent.activeFocusOnTab)
            return parent
        for (const list of [parent.children]) {
            for (let i = 0; list && i < list.length; ++i) {
                const found = byText(list[i], text)
                if (found)
                    return found
            }
        }
        if (parent.contentItem && parent.contentItem !== parent && parent.contentItem.parent !== parent)
            return byText(parent.contentItem, text)
        return null
    }

    // Where a step looks: the newest dialog, else the top page.
    function stepLayer() {
        return host.newest ? host.newest.contentItem : Navigator.view.currentItem
    }

    function focusedName() {
        const item = pageWalker.focusedElement(test)
        return item ? item.objectName : ""
    }

    function initTestCase() {
        playerDriver.useNullEngines(3600000)
        sessionDriver.go(Stage.Starting)
        verify(sessionDriver.signInDemoProgram(), "the demo program serves")
        tryCompare(Session, "stage", Stage.Profiles, 20000)
        root = rootComponent.createObject(test, { width: 1280, height: 720 })
        sessionDriver.go(Stage.Ready)
        tryVerify(() => (shell = find(root, "shell")) !== null, 20000)
        tryVerify(() => shell.shellState.count > 3, 20000)
        host = find(root, "dialogHost")
        verify(host !== null)
    }

    function cleanupTestCase() {
        DialogService.dismissAll()
        Navigator.popToFirst()
        if (root)
            root.destroy()
    }

    function init() {
        DialogService.dismissAll()
        tryVerify(() => host.shown.length === 0, 20000)
        if (Session.stage !== Stage.Ready) {
            sessionDriver.go(Stage.Ready)
            tryVerify(() => (shell = find(root, "shell")) !== null, 20000)
        }
        Navigator.popToFirst()
        tryCompare(Navigator, "depth", 1, 20000)
    }

    readonly property var sizes: pageWalker.sizesToWalk(["1280x720", "1920x1080"])
        .map(size => size.split("x").map(Number))

    function resize(size) {
        root.width = size[0]
        root.height = size[1]
    }

    // Pushes a page as its tiles and rows push it (or shows the shell's
    // destination whose page has the object name `destination`), and waits
    // until it stands still.
    function open(page) {
        if (page.destination) {
            // The libraries stand behind their gates, whose pages come
            // as the gates open.
            let shown = null
            for (let i = 0; i < shell.shellState.count && !shown; ++i) {
                shell.shellState.currentIndex = i
                if (shell.shellState.pageName !== page.destination)
                    continue
                loopDriver.waitUntil(() => {
                    if (shell.page.item !== null && shell.page.status === Loader.Ready)
                        shown = find(shell.page.item, page.screen)
                    return shown !== null
                })
            }
            verify(shown !== null, "the shell shows " + page.screen)
            pageWalker.settle(shown, 20000)
            return shown
        }
        const made = page.unscoped ? Navigator.pushUnscopedPage(page.name, page.properties || {})
                                   : Navigator.pushPage(page.name, page.properties || {})
        verify(made !== null, "the page " + page.name + " is made")
        tryVerify(() => made.visible && !Navigator.view.busy, 20000)
        pageWalker.settle(made, 20000)
        return made
    }

    // The element a step names (an object name, or a function that finds
    // it) in the newest dialog or the top page, once it shows.
    function element(step) {
        let item = null
        tryVerify(() => {
            item = typeof step === "function" ? step() : find(stepLayer(), step)
            return item !== null && item.visible && item.enabled
        }, 20000, "the element " + step + " shows")
        return item
    }

    // OK on the element of `step`, as a remote control presses it.
    function press(step) {
        const item = element(step)
        item.forceActiveFocus()
        tryVerify(() => item.activeFocus, 20000)
        keyClick(Qt.Key_Return)
        return item
    }

    function dialogOpens(kind, count) {
        tryVerify(() => host.shown.length === count && host.newest.opened, 20000,
                  "a dialog of kind " + kind + " opens")
        compare(test.openedKinds[test.openedKinds.length - 1], kind)
    }

    // The dialog of `entry` opened and walked: focus, a key, Escape, the
    // focus back on its opener.
    function walkDialog(entry) {
        if (entry.page)
            open(entry.page)
        test.openedKinds = []
        let opener = null
        const steps = entry.steps || []
        if (entry.trigger)
            entry.trigger()
        for (const step of entry.before || [])
            press(step)
        for (let i = 0; i < steps.length; ++i) {
            const pressed = press(steps[i])
            if (i === 0)
                opener = pressed
            if (i < steps.length - 1)
                tryVerify(() => host.shown.length === i + 1 && host.newest.opened, 20000,
                          "step " + i + " of " + entry.kind + " opens its sheet")
        }
        // A sheet that leads on closes as the next dialog opens.
        tryVerify(() => host.newest !== null && host.newest.opened
                        && test.openedKinds[test.openedKinds.length - 1] === entry.kind, 20000,
                  "a dialog of kind " + entry.kind + " opens")
        const dialog = host.newest
        tryVerify(() => focusedName() === entry.first, 20000,
                  entry.kind + ": the focus is on " + entry.first + ", not " + focusedName() + " (dialogs "
                  + host.shown.length + ", opened " + test.openedKinds.join(",") + ")")
        const held = pageWalker.repeatsActOnNothing(dialog.contentItem, entry.kind)
        compare(held, [], "a held OK key's repeats act on nothing in the dialog")
        tryVerify(() => focusedName() === entry.first, 20000, entry.kind + ": the focus is back on " + entry.first)
        keyClick(entry.key)
        tryVerify(() => entry.reached(dialog), 20000, entry.kind + ": the key reaches the dialog (focus on "
                  + focusedName() + ")")
        keyClick(Qt.Key_Escape)
        tryVerify(() => host.shown.length === 0, 20000, entry.kind + ": Escape closes it")
        if (opener)
            tryVerify(() => opener.activeFocus, 20000, entry.kind + ": the focus is back on " + opener.objectName
                      + ", not " + focusedName())
        else
            tryVerify(() => pageWalker.focusedElement(test) !== null, 20000, entry.kind + ": an element has the focus")
    }

    function focusOn(name) { return () => focusedName() === name }

    readonly property var film: ({ name: "item", properties: { itemId: "demo-film-1", title: "Film" } })
    readonly property var podcasts: ({ name: "podcastLibrary", unscoped: true,
                                       properties: { library: { id: "lib-podcasts", name: "Podcasts" } } })

    // The kinds opened from pages with the demo's data. The player's own
    // (its side panel, the chapter picker, the subtitle search, casting,
    // the party's share) are walked with the player below; the profile PIN
    // with the profile picker.
    readonly property var entries: [
        { kind: "sheet", page: film, steps: ["itemButton-more"], first: "sheetOption-0", key: Qt.Key_Down,
          reached: focusOn("sheetOption-1") },
        { kind: "chooseLists", page: film, steps: ["itemButton-lists"], first: "listRow-0", key: Qt.Key_Down,
          reached: () => focusedName() !== "listRow-0" && focusedName() !== "" },
        { kind: "fixMatch", page: film, steps: ["itemButton-manage", () => byText(stepLayer(), L.adminFixMatch)],
          first: "matchTitle", key: Qt.Key_Down, reached: () => focusedName() !== "matchTitle" },
        { kind: "collections", page: film, steps: ["itemButton-manage", () => byText(stepLayer(), L.adminCollections)],
          first: "collectionRow-0", key: Qt.Key_Down, reached: () => focusedName() !== "collectionRow-0" },
        { kind: "text", page: { name: "watchlist" }, steps: ["watchlistNew"], first: "textInputField",
          key: Qt.Key_A, reached: (dialog) => find(dialog.contentItem, "textInputField").text === "a" },
        { kind: "shareList", page: { name: "watchlist" }, steps: ["watchlistShare"], first: "shareSwitch",
          key: Qt.Key_Down, reached: () => focusedName() !== "shareSwitch" },
        { kind: "profileEdit", page: { name: "manageProfiles" }, steps: ["profileOpen0"], first: "profileNameField",
          key: Qt.Key_Down, reached: () => focusedName() !== "profileNameField" },
        { kind: "pinEntry", page: { name: "manageProfiles" }, steps: ["profilePin"], first: "pinFirst",
          key: Qt.Key_Down, reached: focusOn("pinSecond") },
        { kind: "password", page: { name: "settingsCategory", properties: { categoryId: "profiles" } },
          steps: [() => byText(stepLayer(), L.setChangePassword)],
          first: "passwordCurrent", key: Qt.Key_Down, reached: focusOn("passwordNew") },
        { kind: "podcastSettings", page: { name: "podcast", unscoped: true,
                                           properties: { itemId: "pod-harbour", title: "Harbour Talk" } },
          steps: ["podcastSettings"], first: "podcastAutoDownload", key: Qt.Key_Down,
          reached: () => focusedName() !== "podcastAutoDownload" },
        { kind: "removePodcast", page: { name: "podcast", unscoped: true,
                                         properties: { itemId: "pod-harbour", title: "Harbour Talk" } },
          steps: ["podcastRemove"], first: "removeCancel", key: Qt.Key_Up,
          reached: () => focusedName() !== "removeCancel" },
        { kind: "addPodcast", page: podcasts, steps: ["podcastAdd"],
          first: "podcastSearchField", key: Qt.Key_A,
          reached: (dialog) => find(dialog.contentItem, "podcastSearchField").text === "a" },
        { kind: "request", page: { name: "requests" }, steps: ["candidate0"], first: "requestSend",
          key: Qt.Key_Left, reached: focusOn("requestClose") },
        { kind: "joinParty", steps: ["menuItem-" + L.joinWatchParty], first: "joinCode",
          key: Qt.Key_Down, reached: () => focusedName() !== "joinCode" && focusedName() !== "" },
        // The application's own notice when the server says the admin
        // stopped the playback.
        { kind: "notice", trigger: () => sessionDriver.stoppedByAdmin(), first: "noticeButton", key: Qt.Key_Down,
          reached: focusOn("noticeButton") },
        { kind: "programme", page: { name: "live" },
          before: ["segment1"], steps: [() => pageWalker.firstNamed(find(stepLayer(), "guideGrid"), "guideBlock")],
          first: "programmeWatch", key: Qt.Key_Up, reached: () => focusedName().indexOf("programme") === 0 },
    ]

    function test_dialogs_data() {
        const rows = []
        for (const size of sizes) {
            for (const entry of entries)
                rows.push({ tag: entry.kind + " " + size[0] + "x" + size[1], entry: entry, size: size })
        }
        return rows
    }

    function test_dialogs(data) {
        resize(data.size)
        walkDialog(data.entry)
    }

    // Fix match searches the title as typed: the demo server reads the
    // client's form-encoded query ("+" for each blank).
    function test_fixMatchSearchesTheTitle() {
        open(film)
        press("itemButton-manage")
        press(() => byText(stepLayer(), L.adminFixMatch))
        tryVerify(() => host.shown.length === 1 && focusedName() === "matchTitle", 20000)
        const dialog = host.newest
        find(dialog.contentItem, "matchTitle").text = "The Long Crossing"
        press("matchSearch")
        tryVerify(() => find(dialog.contentItem, "matchResult-0") !== null, 20000, "the search finds results")
        const texts = []
        findWhere(find(dialog.contentItem, "matchResult-0"), item => {
            if (typeof item.text === "string" && item.text !== "")
                texts.push(item.text)
            return false
        })
        verify(texts.some(text => text.indexOf("The Long Crossing") === 0) && !texts.some(text => text.indexOf("+") >= 0),
               "the first result is the title as typed: " + texts.join(" | "))
        keyClick(Qt.Key_Escape)
        tryVerify(() => host.shown.length === 0, 20000)
    }

    // The profile PIN dialog, opened with OK on a protected profile's tile
    // in the profile picker: the "1" key has the focus, a digit typed
    // fills a dot, Escape closes it and the tile has the focus again.
    function test_profilePin_data() {
        return sizes.map(size => ({ tag: size[0] + "x" + size[1], size: size }))
    }

    function test_profilePin(data) {
        resize(data.size)
        test.openedKinds = []
        sessionDriver.go(Stage.Profiles)
        const screen = element(() => find(root, "profilesScreen"))
        const sam = element(() => find(screen, "profile-p-sam"))
        tryVerify(() => pageWalker.focusedElement(test) !== null, 20000)
        press(() => sam)
        dialogOpens("profilePin", 1)
        const dialog = host.newest
        tryVerify(() => focusedName() === "pinKey-1", 20000, "the 1 key has the focus, not " + focusedName())
        // It stays there while the picker behind it settles.
        pageWalker.settle(screen)
        compare(focusedName(), "pinKey-1")
        keyClick(Qt.Key_5)
        compare(dialog.entry.length, 1)
        keyClick(Qt.Key_Right)
        tryVerify(() => focusedName() === "pinKey-2", 20000)
        keyClick(Qt.Key_Escape)
        tryVerify(() => host.shown.length === 0, 20000)
        tryVerify(() => sam.activeFocus, 20000, "the tile has the focus again, not " + focusedName())
        compare(Session.stage, Stage.Profiles)
        // A click outside closes it as it closes the other dialogs.
        press(() => sam)
        dialogOpens("profilePin", 1)
        mouseClick(root, 5, 5)
        tryVerify(() => host.shown.length === 0, 20000)
    }

    // A page that a dialog or sheet opens takes its first focus as when it
    // is opened directly.
    function test_pagesPushedFromDialogs_data() {
        const rows = []
        for (const size of sizes) {
            const suffix = " " + size[0] + "x" + size[1]
            rows.push({ tag: "go to the podcast" + suffix, size: size, page: podcasts,
                        steps: [() => pageWalker.firstNamed(stepLayer(), "episodeMenu"),
                                () => byText(stepLayer(), L.episodeGoToPodcast)],
                        first: "podcastPlayLatest" })
            rows.push({ tag: "more info" + suffix, size: size, page: { name: "requests" }, search: "Dune",
                        steps: [() => findWhere(find(stepLayer(), "requestsScroller"),
                                                item => item.objectName.indexOf("result") === 0 && item.candidate
                                                        && item.candidate.onServer && !!item.candidate.itemId),
                                "requestMoreInfo"],
                        first: "itemButton-play" })
        }
        return rows
    }

    function test_pagesPushedFromDialogs(data) {
        resize(data.size)
        open(data.page)
        if (data.search) {
            const field = element("requestsField")
            field.forceActiveFocus()
            field.text = data.search
            keyClick(Qt.Key_Return)
        }
        const depth = Navigator.depth
        for (const step of data.steps)
            press(step)
        tryCompare(Navigator, "depth", depth + 1, 20000)
        const page = Navigator.view.currentItem
        tryVerify(() => host.shown.length === 0 && !Navigator.view.busy, 20000)
        pageWalker.settle(page, 20000)
        tryVerify(() => focusedName() === data.first, 20000, "the focus is on " + data.first + ", not "
                  + pageWalker.focusedName(test))
    }

    // The dashboard's server update: OK on "Check for updates" keeps the
    // focus in the update panel while the check runs, and gives it to
    // "Install <version>" when the answer offers one; OK there asks first.
    function test_serverUpdateCheck_data() {
        return sizes.map(size => ({ tag: size[0] + "x" + size[1], size: size }))
    }

    function test_serverUpdateCheck(data) {
        resize(data.size)
        open({ name: "dashboard" })
        const box = element("serverUpdateBox")
        const check = element("updateCheck")
        check.forceActiveFocus()
        keyClick(Qt.Key_Return)
        let strayed = ""
        tryVerify(() => {
            const focused = pageWalker.focusedElement(test)
            let inPanel = false
            for (let p = focused; p; p = p.parent)
                inPanel = inPanel || p === box
            if (!inPanel && strayed === "")
                strayed = pageWalker.focusedName(test)
            return focusedName() === "updateInstall"
        }, 20000, "Install has the focus, not " + pageWalker.focusedName(test))
        compare(strayed, "", "the focus left the panel during the check")
        test.openedKinds = []
        const install = press("updateInstall")
        dialogOpens("question", 1)
        tryVerify(() => focusedName() === "questionAccept", 20000)
        keyClick(Qt.Key_Left)
        tryVerify(() => focusedName() === "questionDecline", 20000)
        keyClick(Qt.Key_Escape)
        tryVerify(() => host.shown.length === 0, 20000)
        tryVerify(() => install.activeFocus, 20000, "Install has the focus again, not " + focusedName())
    }

    // Every kind the dialog host shows has its entry (here, or with the
    // player or the profile picker).
    function test_everyKindIsWalked() {
        const walked = entries.map(entry => entry.kind).concat(
            ["profilePin", "question", "playerPanel", "chapterPicker", "subtitleSearch", "castDevices",
             "partyShare"])
        const missing = Object.keys(host.kinds).filter(kind => walked.indexOf(kind) < 0)
        compare(missing, [], "dialog kinds without a walk entry")
    }
}
