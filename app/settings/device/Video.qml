import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The video page: which formats failed on this device and are now played
// another way, and "Try again" to forget them (the category then leaves
// the catalogue).
Column {
    id: page
    objectName: "videoBody"
    width: parent ? parent.width : 480

    VideoFormatsState { id: video }

    Kit.Section {
        width: page.width
        Item {
            objectName: "convertedRow"
            visible: video.note !== ""
            width: parent ? parent.width : 0
            implicitHeight: visible ? texts.implicitHeight + 24 : 0
            Column {
                id: texts
                x: 16
                y: 12
                width: parent.width - 32
                spacing: 4
                Text {
                    width: parent.width
                    text: L.setConvertedByServer
                    font: ThemeText.listTitle
                    color: Ov.text
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "videoNote"
                    width: parent.width
                    text: video.note
                    font: ThemeText.listSubtitle
                    color: Ov.muted
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Kit.TextButton {
                    objectName: "videoTryAgain"
                    text: L.devTryAgain
                    onClicked: video.tryAgain()
                }
            }
        }
    }
}
