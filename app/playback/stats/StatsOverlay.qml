import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The statistics panel over the video: a header with Copy and Close, the
// player's bad-picture action, the sections and the bit-rate graph. Its
// state (NerdStatsState) polls and words everything; taps on the panel stay
// with it.
Rectangle {
    id: panel
    objectName: "nerdStats"
    property NerdStatsState stats
    property real viewWidth: parent ? parent.width : 800
    property real viewHeight: parent ? parent.height : 600

    width: Math.min(viewWidth - 32, 440)
    height: Math.min(viewHeight - 140, content.implicitHeight + 32)
    radius: 24
    color: Qt.rgba(Ov.raised.r, Ov.raised.g, Ov.raised.b, 0.92)
    border.width: 1
    border.color: Ov.line

    // The Resolution row's note: the view in physical pixels.
    function measure() {
        if (panel.stats)
            panel.stats.setScreen(panel.viewWidth, panel.viewHeight, Screen.devicePixelRatio)
    }
    onStatsChanged: measure()
    onViewWidthChanged: measure()
    onViewHeightChanged: measure()
    Component.onCompleted: measure()

    // Taps on the panel never reach the player's own tap handling.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => { wheel.accepted = false }
    }

    ScrollView {
        anchors.fill: parent
        anchors.margins: 16
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        Column {
            id: content
            width: panel.width - 32
            spacing: 10

            Row {
                width: parent.width
                spacing: 4
                Kit.Label {
                    width: parent.width - copyButton.width - closeButton.width - 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: L.nerdTitle
                    color: Ov.bulb
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                }
                Kit.TextButton {
                    id: copyButton
                    objectName: "nerdCopy"
                    iconName: panel.stats && panel.stats.copied ? "check" : "content_copy"
                    text: panel.stats && panel.stats.copied ? L.nerdCopied : L.nerdCopy
                    onClicked: panel.stats.copy()
                }
                Kit.IconButton {
                    id: closeButton
                    objectName: "nerdClose"
                    iconName: "close"
                    text: L.close
                    onClicked: panel.stats.close()
                }
            }

            Kit.OutlinedButton {
                objectName: "nerdBadPicture"
                visible: panel.stats ? panel.stats.badPictureOffered : false
                width: parent.width
                iconName: "broken_image"
                text: L.nerdBadPicture
                onClicked: panel.stats.badPicture()
            }

            Repeater {
                model: panel.stats ? panel.stats.sections : []
                delegate: Column {
                    required property var modelData
                    width: content.width
                    spacing: 4
                    Text {
                        text: modelData.title.toUpperCase()
                        textFormat: Text.PlainText
                        font.family: ThemeText.monoFamily
                        font.pointSize: 10
                        font.letterSpacing: 1.2
                        color: Ov.subtle
                    }
                    Repeater {
                        model: modelData.rows
                        delegate: Row {
                            required property var modelData
                            width: content.width
                            Text {
                                width: 128
                                text: modelData.label
                                textFormat: Text.PlainText
                                font.family: ThemeText.family
                                font.pointSize: 12
                                color: Ov.muted
                                wrapMode: Text.Wrap
                            }
                            Column {
                                width: parent.width - 128
                                Text {
                                    width: parent.width
                                    text: modelData.value
                                    textFormat: Text.PlainText
                                    font.family: ThemeText.monoFamily
                                    font.pointSize: 12
                                    color: Ov.text
                                    wrapMode: Text.Wrap
                                }
                                Text {
                                    width: parent.width
                                    visible: modelData.note !== ""
                                    text: modelData.note
                                    textFormat: Text.PlainText
                                    font.family: ThemeText.family
                                    font.pointSize: 11
                                    color: Ov.subtle
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }
                }
            }

            Item {
                width: parent.width
                height: graphTitle.implicitHeight
                Text {
                    id: graphTitle
                    text: L.nerdGraph.toUpperCase()
                    textFormat: Text.PlainText
                    font.family: ThemeText.monoFamily
                    font.pointSize: 10
                    font.letterSpacing: 1.2
                    color: Ov.subtle
                }
                Text {
                    anchors.right: parent.right
                    text: panel.stats ? panel.stats.peak : ""
                    textFormat: Text.PlainText
                    font.family: ThemeText.monoFamily
                    font.pointSize: 10
                    color: Ov.subtle
                }
            }
            Rectangle {
                width: parent.width
                height: 56
                radius: 12
                color: Qt.rgba(0, 0, 0, 0.3)
                clip: true
                Sparkline {
                    anchors.fill: parent
                    samples: panel.stats ? panel.stats.samples : []
                    color: Ov.bulb
                }
            }
        }
    }
}
