import QtQuick
import QtQuick.Window
import QtTest
import Orvelo.Core
import Orvelo.Kit as Kit

// The small views of the kit: avatar, busy dots, label, section, screen
// pad, logo, server image placeholder and the fan-art page frame. The test
// session has no server.
Item {
    id: stage
    width: 800
    height: 600

    TestCase {
        name: "KitPieces"
        when: windowShown

        Component { id: avatarComponent; Kit.ProfileAvatar {} }
        Component { id: bulbsComponent; Kit.Bulbs {} }
        Component {
            id: bulbsWindowComponent
            Window {
                property alias bulbs: windowBulbs
                width: 200
                height: 40
                Kit.Bulbs { id: windowBulbs; count: 9 }
            }
        }
        Component { id: labelComponent; Kit.Label {} }
        Component { id: outlinedComponent; Kit.OutlinedButton {} }
        Component { id: logoComponent; Kit.OrveloLogo {} }
        Component { id: imageComponent; Kit.NetImage { width: 120; height: 180 } }

        Component {
            id: sectionComponent
            Kit.Section {
                width: 400
                Rectangle { objectName: "first"; height: 40; color: "red" }
                Rectangle { objectName: "second"; height: 50; color: "blue" }
            }
        }

        Component {
            id: padComponent
            Kit.ScreenPad {
                width: 500
                height: 300
                insets: 16
                bottomInset: 0
                Rectangle { objectName: "padded"; color: "green" }
            }
        }

        Component {
            id: fanartComponent
            Kit.FanartScaffold {
                width: 800
                height: 600
                Flickable {
                    objectName: "body"
                    anchors.fill: parent
                    contentHeight: 3000
                }
            }
        }

        function test_avatar_data() {
            return [
                { tag: "name and number", props: { name: "anna", avatar: 3, size: 104 }, initial: "A", colour: "#6aa8ff" },
                { tag: "13", props: { name: "Bob", avatar: 13, size: 36 }, initial: "B", colour: "#ff7eb6" },
                { tag: "-3", props: { name: "Bob", avatar: -3, size: 36 }, initial: "B", colour: "#ff7eb6" },
                { tag: "empty name", props: { name: "", avatar: 0, size: 44 }, initial: "?", colour: "#ffb23f" },
                { tag: "emoji", props: { name: "\u{1F600} Sam", avatar: 2, size: 44 }, initial: "\u{1F600}", colour: "#4fd1a1" },
                { tag: "from a profile", props: { profile: { name: "zoë", avatar: 7 }, size: 36 }, initial: "Z", colour: "#c6e06a" },
            ]
        }

        function test_avatar(data) {
            const avatar = createTemporaryObject(avatarComponent, stage, data.props)
            waitForRendering(avatar)
            compare(avatar.width, data.props.size)
            compare(avatar.height, data.props.size)
            compare(avatar.radius, 0.28 * data.props.size)
            verify(Qt.colorEqual(avatar.color, data.colour), avatar.color)
            const initial = findChild(avatar, "avatarInitial")
            compare(initial.text, data.initial)
            compare(initial.textFormat, Text.PlainText)
            compare(initial.font.pixelSize, Math.round(data.props.size / 2))
            compare(initial.font.weight, Font.Black)
            // Drawn in its colour (a point clear of the initial and the corners).
            const image = grabImage(avatar)
            verify(Qt.colorEqual(image.pixel(Math.round(data.props.size / 2), 2), data.colour))
        }

        function test_bulbsLightByThePhase() {
            const bulbs = createTemporaryObject(bulbsComponent, stage, { count: 9 })
            waitForRendering(bulbs)
            compare(bulbs.width, 9 * 14)
            compare(bulbs.height, 8)
            // The phase runs, and the lit dots follow it.
            const before = bulbs.phase
            tryVerify(() => bulbs.phase !== before, 20000)
            const phase = bulbs.phase
            for (let i = 0; i < 9; ++i) {
                const dot = findChild(bulbs, "bulb" + i)
                compare(dot.lit, Math.abs(phase * 9 - i) < 1.5, "dot " + i + " at " + phase)
            }
            const thirteen = createTemporaryObject(bulbsComponent, stage, { count: 13 })
            compare(thirteen.width, 13 * 14)
        }

        function test_bulbsRestWhileNobodyCanSeeThem() {
            const window = createTemporaryObject(bulbsWindowComponent, stage)
            const bulbs = window.bulbs
            verify(!bulbs.running) // a window not shown yet
            window.show()
            tryVerify(() => bulbs.running, 20000)
            window.showMinimized()
            tryVerify(() => !bulbs.running, 20000)
            window.showNormal()
            tryVerify(() => bulbs.running, 20000)
            window.hide()
            tryVerify(() => !bulbs.running, 20000)
            window.show()
            tryVerify(() => bulbs.running, 20000)
            bulbs.visible = false
            verify(!bulbs.running)
        }

        function outlinedLabel(button) {
            for (let i = 0; i < button.contentItem.children.length; ++i) {
                const child = button.contentItem.children[i]
                if (child.text === button.text && child.elide !== undefined)
                    return child
            }
            return null
        }

        function test_outlinedButtonLabel_data() {
            return [
                { tag: "short, its own width", text: "Back", icon: "", width: -1, cut: false },
                { tag: "long, its own width", text: "Picture green or garbled? Let the server convert it",
                  icon: "broken_image", width: -1, cut: false },
                { tag: "long, given less", text: "Picture green or garbled? Let the server convert it",
                  icon: "broken_image", width: 300, cut: true },
                { tag: "short, given more", text: "Back", icon: "", width: 300, cut: false },
            ]
        }

        function test_outlinedButtonLabel(data) {
            const button = createTemporaryObject(outlinedComponent, stage, { text: data.text, iconName: data.icon })
            if (data.width > 0)
                button.width = data.width
            waitForRendering(button)
            const label = outlinedLabel(button)
            verify(label)
            compare(label.truncated, data.cut)
            if (!data.cut)
                compare(label.width, label.implicitWidth)
            verify(label.x + label.width <= button.availableWidth + 0.5)
        }

        function test_labelIsUpperCasePlainText() {
            const label = createTemporaryObject(labelComponent, stage, { text: "kids <b>x</b>" })
            compare(label.font.capitalization, Font.AllUppercase)
            compare(label.textFormat, Text.PlainText)
            compare(label.font.pixelSize, 11)
            compare(label.font.letterSpacing, 2)
            verify(Qt.colorEqual(label.color, label.Ov.subtle))
            const coloured = createTemporaryObject(labelComponent, stage, { text: "on", color: "#ff0000" })
            verify(Qt.colorEqual(coloured.color, "#ff0000"))
        }

        function test_sectionStacksItsChildrenAtItsWidth() {
            const section = createTemporaryObject(sectionComponent, stage, { title: "Playback" })
            waitForRendering(section)
            const first = findChild(section, "first")
            const second = findChild(section, "second")
            compare(first.width, 400)
            compare(second.width, 400)
            const card = findChild(section, "sectionCard")
            compare(card.height, 40 + 50 + 12)
            compare(first.mapToItem(card, 0, 0).y, 6)
            compare(second.mapToItem(card, 0, 0).y, 46)
            const title = findChild(section, "sectionTitle")
            verify(title.visible)
            compare(title.x, 4)
            compare(card.y - (title.y + title.height), 8)
            compare(section.height, card.y + card.height + 24)
            section.width = 300
            compare(first.width, 300)

            const untitled = createTemporaryObject(sectionComponent, stage)
            waitForRendering(untitled)
            verify(!findChild(untitled, "sectionTitle").visible)
            compare(findChild(untitled, "sectionCard").y, 0)
        }

        function test_screenPadInsetsItsChild() {
            const pad = createTemporaryObject(padComponent, stage)
            const child = findChild(pad, "padded")
            const at = child.mapToItem(pad, 0, 0)
            compare(at.x, 16)
            compare(at.y, 16)
            compare(child.width, 500 - 32)
            compare(child.height, 300 - 16)
        }

        function test_logo() {
            const logo = createTemporaryObject(logoComponent, stage, { height: 64 })
            compare(logo.width, 240)
            compare(logo.Accessible.name, "Orvelo")
            const image = findChild(logo, "logoImage")
            compare(image.source.toString(), "image://brand/logo")
            tryCompare(image, "status", Image.Ready, 20000)
            compare(image.fillMode, Image.PreserveAspectFit)
            // Drawn at the box's height, in the artwork's shape.
            compare(image.implicitHeight, 64)
            compare(image.implicitWidth, 240)
        }

        function test_imageWithoutPathOrServerShowsThePlaceholder_data() {
            return [
                { tag: "no path", path: undefined },
                { tag: "null path", path: null },
                { tag: "no server", path: "/a1/b2.jpg" },
            ]
        }

        function test_imageWithoutPathOrServerShowsThePlaceholder(data) {
            const image = createTemporaryObject(imageComponent, stage, { kind: "poster", path: data.path })
            waitForRendering(image)
            compare(image.address, "")
            verify(findChild(image, "netImagePlaceholder").visible)
            compare(findChild(image, "netImagePicture").status, Image.Null)
            const shot = grabImage(image)
            verify(Qt.colorEqual(shot.pixel(5, 5), image.Ov.raised))
        }

        function test_fanartFrameDimsAsItsContentScrolls() {
            const frame = createTemporaryObject(fanartComponent, stage)
            waitForRendering(frame)
            const body = findChild(frame, "body")
            const dim = findChild(frame, "fanartDim")
            compare(frame.scrollView, body)
            compare(dim.opacity, 0)
            body.contentY = 350
            compare(dim.opacity, 0.39)
            body.contentY = 700
            compare(dim.opacity, 0.78)
            body.contentY = 1500
            compare(dim.opacity, 0.78)
            body.contentY = 0
            compare(dim.opacity, 0)
            // No backdrop without fan-art; the content is drawn dark.
            verify(!findChild(frame, "fanartImage").active)
            verify(body.Ov.isDark)
            frame.fanart = "/b/1.jpg"
            verify(findChild(frame, "fanartImage").active)
            compare(findChild(frame, "fanartImage").item.kind, "hero")
        }
    }
}
