import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// A line of the account pages: a poster (40 by 60, rounded by 8) or an
// icon, the title on one line with an optional label after it, the
// subtitle, and the trailing views. Activating it taps; a disabled line
// is dimmed and takes neither the focus nor a tap.
//
//   AccountLine { poster: line.poster; title: line.title; subtitle: line.subtitle
//                 trailing: [ Kit.IconButton { ... } ]; onTap: state.open(index, this) }
Kit.Pickable {
    id: line
    property string title
    property string subtitle
    property int subtitleLines: 1
    // A poster path (undefined for none) when `withPoster`, else an icon.
    property bool withPoster: true
    property var poster
    property string icon
    // A label after the title; empty for none.
    property string badge
    property alias trailing: trailingRow.data

    width: parent ? parent.width : 480
    radius: 14
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: line.title

    Item {
        width: line.width - 6
        implicitHeight: Math.max(line.withPoster ? 76 : 60, texts.implicitHeight + 20)

        Kit.NetImage {
            id: posterImage
            visible: line.withPoster
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 60
            radius: 8
            kind: "poster"
            path: line.poster
        }
        Kit.Icon {
            id: leadingIcon
            visible: !line.withPoster
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: line.icon
            color: Ov.text
        }
        Column {
            id: texts
            anchors.left: line.withPoster ? posterImage.right : leadingIcon.right
            anchors.leftMargin: 16
            anchors.right: trailingRow.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Row {
                width: parent.width
                spacing: 8
                Text {
                    objectName: "accountLineTitle"
                    width: Math.min(implicitWidth, parent.width - (badgeLabel.visible ? badgeLabel.width + 8 : 0))
                    text: line.title
                    font: ThemeText.listTitle
                    color: Ov.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
                Kit.Label {
                    id: badgeLabel
                    objectName: "accountLineBadge"
                    visible: line.badge !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.badge
                    color: Ov.bulb
                }
            }
            Text {
                objectName: "accountLineSubtitle"
                width: parent.width
                visible: text !== ""
                text: line.subtitle
                font: ThemeText.listSubtitle
                color: Ov.muted
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: line.subtitleLines
                textFormat: Text.PlainText
            }
        }
        Row {
            id: trailingRow
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
        }
    }
}
