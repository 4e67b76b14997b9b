import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The upper block of a series' page: poster, title or logo, facts, rating
// chips, the next episode with its button, the circular actions, the story
// and the network. It shows `look` (ItemScreenState.showHeader) and asks
// the page for every action with `action(key)`; it sends nothing itself.
Item {
    id: header
    // The show's card and the header's derived values.
    property var show
    property var look: ({})
    property string tagline
    // A key of ItemScreenState.press.
    signal action(string key)

    readonly property bool wide: look.sizeClass === "wide"
    readonly property bool hasNext: look.hasNext === true

    implicitHeight: wide ? wideLayout.implicitHeight : narrowLayout.implicitHeight

    // The wide layout: the poster panel beside a column of the rest.
    Row {
        id: wideLayout
        visible: header.wide
        width: header.width
        spacing: 48
        Rectangle {
            width: 240 + 24
            height: panel.implicitHeight + 24
            radius: 24
            color: Qt.rgba(Ov.surface.r, Ov.surface.g, Ov.surface.b, 0.9)
            Column {
                id: panel
                x: 12; y: 12
                width: 240
                spacing: 14
                Poster { width: 240 }
                NextUp { visible: header.hasNext; width: 240; compact: false }
            }
        }
        Column {
            width: Math.min(860, header.width - 264 - 48)
            spacing: 16
            Title {}
            Facts { width: parent.width }
            Chips { width: parent.width }
            Flow {
                width: parent.width
                spacing: 12
                NextButton { visible: header.hasNext }
                Actions { width: Math.min(parent.width, (header.look.actions || []).length * 76) }
            }
            ShowStory { tagline: header.tagline; overview: header.show && header.show.overview ? header.show.overview : "" }
            Network {}
        }
    }

    // The medium and narrow layouts: poster beside title and facts, the
    // rest below.
    Column {
        id: narrowLayout
        visible: !header.wide
        width: header.width
        spacing: 16
        Row {
            spacing: 16
            Poster { id: smallPoster; width: header.look.posterWidth || 112 }
            Column {
                anchors.bottom: smallPoster.bottom
                width: header.width - smallPoster.width - 16
                spacing: 8
                Title {}
                Facts { width: parent.width }
            }
        }
        Chips { width: parent.width }
        NextButton { visible: header.hasNext; width: parent.width }
        NextUp { visible: header.hasNext; width: parent.width; compact: true }
        Actions { width: parent.width }
        ShowStory { tagline: header.tagline; overview: header.show && header.show.overview ? header.show.overview : "" }
        Network {}
    }

    component Poster: Item {
        id: poster
        height: width * 1.5
        Item {
            anchors.fill: parent
            Kit.NetImage {
                radius: header.wide ? 14 : 16
                anchors.fill: parent
                kind: "thumb"
                path: header.show ? header.show.poster : undefined
            }
        }
        // The play circle is for the mouse only.
        Rectangle {
            objectName: "posterPlay"
            visible: header.hasNext
            anchors.centerIn: parent
            width: poster.width >= 180 ? 72 : 44
            height: width
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.55)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.6)
            Kit.Icon { anchors.centerIn: parent; name: "play_arrow"; size: poster.width >= 180 ? 40 : 26; color: "white" }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: header.action("play") }
        }
        CountBadge {
            objectName: "posterCount"
            visible: (header.look.toWatch || 0) >= 1
            count: header.look.toWatch || 0
            x: poster.width - width - (poster.width >= 180 ? 12 : 7)
            y: poster.width >= 180 ? 12 : 7
        }
        CheckBadge {
            objectName: "posterCheck"
            visible: (header.look.toWatch || 0) < 1 && header.look.allWatched === true
            x: poster.width - width - (poster.width >= 180 ? 12 : 7)
            y: poster.width >= 180 ? 12 : 7
        }
    }

    component Title: Item {
        width: Math.min(460, header.width)
        implicitWidth: width
        implicitHeight: header.show && header.show.logo ? (header.look.logoHeight || 70) : titleText.implicitHeight
        height: implicitHeight
        Kit.NetImage {
            visible: header.show && header.show.logo !== undefined
            anchors.fill: parent
            kind: "logo"
            path: header.show ? header.show.logo : undefined
            fit: Image.PreserveAspectFit
        }
        Text {
            id: titleText
            visible: !(header.show && header.show.logo)
            width: parent.width
            text: header.show ? header.show.title.toUpperCase() : ""
            textFormat: Text.PlainText
            font.family: ThemeText.displayFamily
            font.weight: 900
            font.pixelSize: header.look.titleSize || 40
            lineHeight: 0.88
            maximumLineCount: 3
            elide: Text.ElideRight
            wrapMode: Text.Wrap
            color: Ov.text
        }
    }

    component Facts: Flow {
        spacing: 10
        Repeater {
            model: header.look.facts || []
            Rectangle {
                required property var modelData
                width: fact.implicitWidth + (modelData.boxed ? 12 : 0)
                height: fact.implicitHeight + (modelData.boxed ? 4 : 0)
                radius: 4
                color: "transparent"
                border.width: modelData.boxed ? 1 : 0
                border.color: Ov.lineStrong
                Text {
                    id: fact
                    anchors.centerIn: parent
                    text: modelData.text
                    textFormat: Text.PlainText
                    font: ThemeText.bodyMedium
                    color: Ov.muted
                }
            }
        }
    }

    component Chips: Flow {
        spacing: 8
        visible: (header.look.chips || []).length > 0
        Repeater {
            model: header.look.chips || []
            Rectangle {
                required property var modelData
                readonly property bool compact: header.look.chipsCompact === true
                width: chipRow.implicitWidth + (compact ? 20 : 28)
                height: chipRow.implicitHeight + (compact ? 8 : 12)
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.45)
                border.width: 1
                border.color: Ov.line
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 8
                    Rectangle { width: 8; height: 8; radius: 4; color: modelData.dot; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.label
                        font.family: ThemeText.monoFamily
                        font.pixelSize: 10
                        font.letterSpacing: 2
                        color: Ov.subtle
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.value
                        font.family: ThemeText.displayFamily
                        font.weight: Font.ExtraBold
                        font.pixelSize: parent.parent.compact ? 18 : 21
                        color: Ov.text
                    }
                }
            }
        }
    }

    component NextButton: Kit.FilledButton {
        objectName: "nextEpisodeButton"
        implicitHeight: 56
        iconName: "play_arrow"
        text: (header.look.nextLabel || "") + "   " + (header.look.nextCode || "")
        Component.onCompleted: if (visible) forceActiveFocus()
        onClicked: header.action("play")
    }

    component NextUp: Column {
        property bool compact: false
        spacing: 8
        Item {
            visible: !parent.compact
            width: parent.width
            height: heading.implicitHeight
            Text {
                id: heading
                text: header.look.nextHeading || ""
                font: ThemeText.bodyMedium
                color: Ov.muted
            }
            Text {
                anchors.right: parent.right
                text: header.look.nextCode || ""
                font.family: ThemeText.family
                font.weight: Font.Bold
                font.pixelSize: 14
                color: Ov.text
            }
        }
        Rectangle {
            visible: !parent.compact || header.look.nextStarted === true
            width: parent.width
            height: 5
            radius: 2.5
            color: Ov.lineStrong
            Rectangle { width: parent.width * (header.look.nextProgress || 0); height: 5; radius: 2.5; color: Ov.bulb }
        }
        Item {
            visible: (header.look.nextTitle || "") !== "" || (header.look.minutesLeft || "") !== ""
            width: parent.width
            height: nextTitle.implicitHeight
            Text {
                id: nextTitle
                width: parent.width - left.implicitWidth - 8
                text: header.look.nextTitle || ""
                textFormat: Text.PlainText
                font: ThemeText.bodySmall
                color: Ov.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                id: left
                objectName: "minutesLeft"
                anchors.right: parent.right
                text: header.look.minutesLeft || ""
                font: ThemeText.bodySmall
                color: Ov.muted
            }
        }
    }

    component Actions: Kit.FocusGroup {
        id: actions
        height: actionFlow.implicitHeight
        readonly property var list: header.look.actions || []
        Flow {
            id: actionFlow
            width: actions.width
            spacing: header.look.actionsSpread
                     ? Math.max(0, (actions.width - actions.list.length * 70) / Math.max(1, actions.list.length - 1))
                     : 6
            Repeater {
                model: actions.list
                RoundAction {
                    required property var modelData
                    objectName: "action-" + modelData.key
                    icon: modelData.icon
                    label: modelData.label
                    active: modelData.active
                    hasMenu: modelData.hasMenu
                    onTap: {
                        const key = modelData.key
                        if (key === "watched")
                            header.action(header.show && header.show.watched ? "unwatched" : "watched")
                        else if (key === "more")
                            header.action("moreSheet")
                        else
                            header.action(key)
                    }
                    onMenu: header.action("lists")
                }
            }
        }
    }

    component Network: Column {
        visible: (header.look.network || "") !== ""
        spacing: 2
        Text { text: L.showNetwork; font.family: ThemeText.family; font.pixelSize: 14; color: Ov.subtle }
        Text {
            text: header.look.network || ""
            textFormat: Text.PlainText
            font.family: ThemeText.family
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Ov.text
        }
    }
}
