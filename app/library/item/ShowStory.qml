import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// The tagline and the story of a show, at most 760 wide: the story shows
// three lines and a More button when it needs more.
Column {
    id: story
    property string tagline
    property string overview
    property bool expanded: false
    // Measured at the width the story has, at most 3 lines.
    readonly property bool needsMore: measure.lineCount > 3

    width: parent ? Math.min(parent.width, 760) : 760
    spacing: 8

    Text {
        visible: story.tagline !== ""
        width: story.width
        text: story.tagline
        textFormat: Text.PlainText
        font.family: ThemeText.family
        font.pixelSize: 16
        font.italic: true
        lineHeight: 1.55
        color: Ov.muted
        wrapMode: Text.Wrap
    }
    Text {
        id: measure
        visible: false
        width: story.width
        text: story.overview
        textFormat: Text.PlainText
        font.family: ThemeText.family
        font.pixelSize: 16
        lineHeight: 1.55
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "storyText"
        visible: story.overview !== ""
        width: story.width
        text: story.overview
        textFormat: Text.PlainText
        font.family: ThemeText.family
        font.pixelSize: 16
        lineHeight: 1.55
        color: Ov.muted
        wrapMode: Text.Wrap
        maximumLineCount: story.expanded ? 100000 : 3
        elide: Text.ElideRight
    }
    Kit.TextButton {
        objectName: "storyMore"
        visible: story.needsMore
        text: story.expanded ? L.storyLess : L.showMore
        iconName: story.expanded ? "expand_less" : "expand_more"
        onClicked: story.expanded = !story.expanded
    }
}
