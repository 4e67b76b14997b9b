import QtQuick
import Orvelo.Core

// A list of choices (`args.options`, each with the icon of `args.icons`
// when given) under the title: the request's answer is the index of the
// chosen one. The first choice has the focus. It is a bottom sheet.
DialogFrame {
    id: sheet
    bottomSheet: true

    Repeater {
        model: sheet.args.options || []
        TextButton {
            required property int index
            required property string modelData
            objectName: "sheetOption-" + index
            width: parent ? parent.width : implicitWidth
            text: modelData
            iconName: (sheet.args.icons || [])[index] || ""
            focus: index === 0
            onClicked: sheet.answer(index)
        }
    }
}
