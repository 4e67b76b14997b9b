import QtQuick
import QtTest
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The photo viewer's keys as the window delivers them: the OK keys start
// and stop the slideshow on key-down only, the arrows page through the
// entries and the pages follow.
TestCase {
    id: test
    name: "PhotoViewer"
    when: windowShown
    visible: true
    width: 800
    height: 500

    Component {
        id: viewerComponent
        PhotoViewer {
            width: test.width
            height: test.height
            // Entries without data: each a page with its placeholder.
            entries: [{}, {}, {}]
        }
    }

    function find(parent, name) {
        if (!parent)
            return null
        if (parent.objectName === name)
            return parent
        for (let i = 0; i < parent.children.length; ++i) {
            const found = find(parent.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function makeViewer() {
        const viewer = createTemporaryObject(viewerComponent, test)
        verify(viewer !== null)
        Kit.FocusNavigator.install(viewer)
        tryVerify(() => find(viewer, "photoViewerKeys").activeFocus, 20000)
        return viewer
    }

    function test_enterTogglesTheSlideshowOnceAndTheOverlayStaysHidden() {
        const viewer = makeViewer()
        const state = viewer.screenState
        const overlay = find(viewer, "photoOverlay")
        verify(state.overlayShown)
        verify(!state.running)

        keyPress(Qt.Key_Return)
        verify(state.running)
        verify(!state.overlayShown)
        // Held down: the repeats change nothing.
        keyDriver.press(viewer, Qt.Key_Return, true)
        keyDriver.press(viewer, Qt.Key_Return, true)
        keyRelease(Qt.Key_Return)
        verify(state.running)
        tryCompare(overlay, "visible", false, 20000)
        compare(overlay.enabled, false)

        keyClick(Qt.Key_Return)
        verify(!state.running)
        verify(!state.overlayShown)
        keyClick(Qt.Key_Up)
        verify(state.overlayShown)
        tryCompare(overlay, "opacity", 1, 20000)
    }

    function test_arrowsMoveThePages() {
        const viewer = makeViewer()
        const state = viewer.screenState
        const pages = find(viewer, "photoPages")
        compare(find(viewer, "photoPosition").text, "1 / 3")
        keyClick(Qt.Key_Left)
        compare(state.index, 0)
        keyClick(Qt.Key_Right)
        compare(state.index, 1)
        compare(find(viewer, "photoPosition").text, "2 / 3")
        tryCompare(pages, "contentX", pages.width, 20000)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        compare(state.index, 2)
        tryCompare(pages, "contentX", 2 * pages.width, 20000)
    }

    function test_aFocusedOverlayButtonTakesTheOkKeys() {
        const viewer = makeViewer()
        const state = viewer.screenState
        const toggle = find(viewer, "photoSlideshow")
        toggle.forceActiveFocus()
        verify(toggle.activeFocus)
        // The button alone starts the slideshow: the viewer leaves the key
        // to it (both would start and stop it at once).
        keyClick(Qt.Key_Return)
        verify(state.running)
        verify(!state.overlayShown)
        // Hidden, the overlay gives the focus back to the viewer.
        tryVerify(() => find(viewer, "photoViewerKeys").activeFocus, 20000)
        keyClick(Qt.Key_Return)
        verify(!state.running)
    }
}
