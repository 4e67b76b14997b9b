import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The home page's hero: the card's backdrop, shaded from the left and from
// the bottom, with its logo (or title), facts, overview and two buttons
// that both open the card's item page.
Item {
    id: hero

    property var card
    property string facts
    readonly property bool narrow: width < 600
    readonly property alias playButton: play

    signal openCard()

    Kit.NetImage {
        objectName: "heroBackdrop"
        anchors.fill: parent
        kind: "backdrop"
        path: hero.card ? hero.card.backdrop : undefined
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(Ov.ink.r, Ov.ink.g, Ov.ink.b, 0.92) }
            GradientStop { position: 1; color: Qt.rgba(Ov.ink.r, Ov.ink.g, Ov.ink.b, 0.2) }
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.height / 2
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(Ov.ink.r, Ov.ink.g, Ov.ink.b, 0) }
            GradientStop { position: 1; color: Ov.ink }
        }
    }

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 20
        anchors.rightMargin: 24
        anchors.bottomMargin: 24

        readonly property real titleWidth: hero.width * 0.55

        Kit.NetImage {
            objectName: "heroLogo"
            visible: hero.card !== undefined && hero.card.logo !== undefined
            width: content.titleWidth
            height: visible ? 80 : 0
            kind: "logo"
            path: visible ? hero.card.logo : undefined
            fit: Image.PreserveAspectFit
            horizontalAlignment: Image.AlignLeft
        }
        Text {
            objectName: "heroTitle"
            visible: hero.card !== undefined && hero.card.logo === undefined
            width: content.titleWidth
            text: hero.card ? hero.card.title.toUpperCase() : ""
            textFormat: Text.PlainText
            font: hero.narrow ? ThemeText.displayMedium : ThemeText.displayLarge
            lineHeight: ThemeText.displayLineHeight
            color: Ov.text
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item { width: 1; height: 12 }
        Text {
            objectName: "heroFacts"
            width: content.width
            visible: hero.facts !== ""
            text: hero.facts
            textFormat: Text.PlainText
            font.family: ThemeText.bodyMedium.family
            font.pixelSize: ThemeText.bodyMedium.pixelSize
            font.weight: Font.Medium
            color: Ov.muted
            elide: Text.ElideRight
        }
        Item {
            width: 1
            height: 10
            visible: overview.visible
        }
        Text {
            id: overview
            objectName: "heroOverview"
            visible: hero.card !== undefined && hero.card.overview !== undefined && hero.card.overview !== ""
            width: Math.min(560, content.width)
            text: visible ? hero.card.overview : ""
            textFormat: Text.PlainText
            font: ThemeText.bodyMedium
            color: Ov.text
            wrapMode: Text.Wrap
            maximumLineCount: hero.narrow ? 4 : 6
            elide: Text.ElideRight
        }
        Item { width: 1; height: 18 }
        Flow {
            width: content.width
            spacing: 12
            Kit.FilledButton {
                id: play
                objectName: "heroPlay"
                text: L.homePlay
                iconName: "play_arrow"
                onClicked: hero.openCard()
            }
            Kit.OutlinedButton {
                objectName: "heroMoreInfo"
                text: L.homeMoreInfo
                iconName: "info_outline"
                onClicked: hero.openCard()
            }
        }
    }
}
