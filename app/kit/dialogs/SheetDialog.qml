import QtQuick
import QtQuick.Controls
import Orvelo.Core

// A list of choices (`args.options`, each with the icon of `args.icons`
// and the hint of `args.hints` under its text, when given) under the
// title: the request's answer is the index of the chosen one. It is a
// bottom sheet.
//
// With `args.current` the sheet marks that choice (its icon in the accent
// colour, the others' muted) and gives it the focus; an index that names
// no choice marks none and focuses none. Without it the first choice has
// the focus.
//
// With `args.large` the choices are in large text (a list of years).
// With `args.profile` (a profile map: name, avatar) the sheet is headed by
// the profile's avatar and its name on one line; with `args.dividerBefore`
// a divider stands before that choice.
DialogFrame {
    id: sheet
    bottomSheet: true
    readonly property bool marking: sheet.args.current !== undefined
    readonly property int current: marking ? sheet.args.current : -1

    Row {
        objectName: "sheetProfile"
        readonly property var profile: sheet.args.profile || null
        visible: profile !== null
        x: 24
        width: parent ? parent.width - 48 : 0
        spacing: 12
        ProfileAvatar {
            id: headAvatar
            profile: parent.profile
            size: 40
        }
        Text {
            objectName: "sheetProfileName"
            width: parent.width - headAvatar.width - parent.spacing
            anchors.verticalCenter: headAvatar.verticalCenter
            text: parent.profile ? (parent.profile.name || "") : ""
            font: ThemeText.titleLarge
            color: Ov.text
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
    }

    Repeater {
        model: sheet.args.options || []
        Button {
            id: option
            required property int index
            required property string modelData
            readonly property string iconName: (sheet.args.icons || [])[index] || ""
            readonly property string hint: (sheet.args.hints || [])[index] || ""
            readonly property bool marked: index === sheet.current
            // A divider above this choice: 8 free, the line, 8 free.
            readonly property bool divided: sheet.args.dividerBefore === index
            objectName: "sheetOption-" + index
            width: parent ? parent.width : implicitWidth
            text: modelData
            focus: sheet.marking ? marked : index === 0
            focusPolicy: Qt.StrongFocus
            flat: true
            leftPadding: 24
            rightPadding: 24
            topPadding: 10 + (divided ? 17 : 0)
            topInset: divided ? 17 : 0
            bottomPadding: 10
            implicitHeight: Math.max(48, contentItem.implicitHeight + topPadding + bottomPadding)
            Accessible.name: option.hint !== "" ? option.text + ". " + option.hint : option.text
            onClicked: sheet.answer(index)

            Rectangle {
                objectName: "sheetDivider"
                visible: option.divided
                x: 24
                y: 8
                width: option.width - 48
                height: 1
                color: Ov.line
            }

            background: Rectangle {
                radius: 14
                color: option.activeFocus || option.hovered ? Ov.hover : "transparent"
                border.width: option.activeFocus ? 2 : 0
                border.color: Ov.bulb
            }
            contentItem: Row {
                spacing: 16
                Icon {
                    objectName: "sheetOptionIcon"
                    name: option.iconName
                    visible: option.iconName !== ""
                    size: 22
                    color: !sheet.marking || option.marked ? Ov.bulb : Ov.muted
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    width: option.availableWidth - (option.iconName !== "" ? 22 + 16 : 0)
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        width: parent.width
                        text: option.text
                        font: sheet.args.large === true ? ThemeText.headlineMedium : ThemeText.textButton
                        color: sheet.marking ? (option.marked ? Ov.bulb : Ov.text) : Ov.bulb
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Text {
                        objectName: "sheetOptionHint"
                        width: parent.width
                        visible: option.hint !== ""
                        text: option.hint
                        font: ThemeText.bodySmall
                        color: Ov.muted
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
