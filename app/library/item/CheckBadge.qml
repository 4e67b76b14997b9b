import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// Everything watched: a check on the success colour.
Rectangle {
    width: 26
    height: 26
    radius: 13
    color: Ov.ok
    Kit.Icon { anchors.centerIn: parent; name: "check"; size: 18; color: Ov.ink }
}
