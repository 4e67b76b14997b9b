import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// "Find subtitles": language chips, then the results of the chosen
// language (or the busy dots, "nothing found", or the error line), and
// "Cancel". Its model (SubtitleSearchState) searches and downloads; a
// downloaded subtitle answers the dialog.
Kit.DialogFrame {
    id: dialog
    property SubtitleSearchState model

    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Item {
        width: Math.min(620, dialog.parent ? dialog.parent.width - 96 : 620)
        height: Math.round((dialog.parent ? dialog.parent.height : 700) * 0.6)
        implicitWidth: width
        implicitHeight: height

        Flow {
            id: chips
            width: parent.width
            spacing: 8
            Repeater {
                model: dialog.model ? dialog.model.languageChips : []
                Kit.Chip {
                    objectName: "language-" + index
                    text: modelData.label
                    selected: modelData.selected
                    onTap: dialog.model.chooseLanguage(index)
                }
            }
        }
        Text {
            id: errorLine
            objectName: "searchError"
            anchors.top: chips.bottom
            anchors.topMargin: 12
            width: parent.width
            visible: text !== ""
            height: visible ? implicitHeight + 8 : 0
            text: dialog.model ? dialog.model.errorMessage : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Ov.onAir
            font: ThemeText.bodyMedium
        }
        Item {
            id: rest
            anchors.top: errorLine.bottom
            anchors.topMargin: errorLine.visible ? 0 : 12
            anchors.bottom: parent.bottom
            width: parent.width

            Kit.Spinner {
                anchors.centerIn: parent
                visible: dialog.model ? dialog.model.searching : false
            }
            Text {
                objectName: "searchEmpty"
                visible: dialog.model ? dialog.model.empty : false
                width: parent.width
                text: L.subSearchNone
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Ov.muted
                font: ThemeText.bodyMedium
            }
            ListView {
                anchors.fill: parent
                clip: true
                spacing: 4
                model: dialog.model ? dialog.model.rows : []
                delegate: Kit.Pickable {
                    objectName: "hit-" + index
                    width: ListView.view.width
                    autofocus: index === 0
                    radius: 12
                    onTap: dialog.model.pick(index)
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.title
                    Item {
                        width: parent.width - 6
                        height: Math.max(56, texts.implicitHeight + 16)
                        Kit.Icon {
                            id: lead
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            name: modelData.verified ? "verified" : "subtitles"
                            size: 22
                            color: modelData.verified ? Ov.bulb : Ov.muted
                        }
                        Column {
                            id: texts
                            anchors.left: lead.right
                            anchors.leftMargin: 12
                            anchors.right: busy.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                width: parent.width
                                text: modelData.title
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                color: Ov.text
                                font: ThemeText.bodyLarge
                            }
                            Text {
                                width: parent.width
                                text: modelData.detail
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Ov.muted
                                font: ThemeText.bodySmall
                            }
                        }
                        Kit.Spinner {
                            id: busy
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            size: 20
                            stroke: 2
                            visible: modelData.busy
                        }
                    }
                }
            }
        }
    }
    Row {
        anchors.right: parent ? parent.right : undefined
        Kit.TextButton {
            objectName: "searchCancel"
            text: L.cancel
            onClicked: dialog.model.cancel()
        }
    }
}
