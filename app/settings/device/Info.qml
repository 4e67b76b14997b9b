import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The info page: the logo and the app version, the facts of the app, the
// server, the route, this device and the account, and the changelog.
Column {
    id: page
    objectName: "infoBody"
    width: parent ? parent.width : 480

    InfoState { id: info }

    Kit.Section {
        width: page.width
        Item {
            width: parent ? parent.width : 0
            implicitHeight: 52
            Kit.OrveloLogo {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                height: 26
            }
            Kit.Label {
                objectName: "infoVersion"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: info.version
                color: Ov.bulb
            }
        }
        Column {
            width: parent ? parent.width : 0
            bottomPadding: 8
            Repeater {
                model: info.facts
                FactRow {
                    required property var modelData
                    name: modelData.name
                    value: modelData.value
                    labelWidth: 170
                }
            }
        }
        SettingsRow {
            objectName: "whatsNew"
            visible: info.hasApi
            icon: "auto_awesome"
            label: L.setWhatsNew
            onTap: info.openWhatsNew(page)
        }
    }
}
