import QtQuick
import Orvelo.Kit

// A profile's avatar: a rounded square of `size` in one of eight colours,
// chosen by the profile's avatar number, with the first character of the
// profile's name (a whole emoji included) in upper case, or "?" when the
// name is empty.
//
//   Kit.ProfileAvatar { profile: Session.me.profile; size: 36 }
//   Kit.ProfileAvatar { name: "Anna"; avatar: 3; size: 104 }
//
// `profile` is a ProfileSummary (or anything with `name` and `avatar`);
// `name` and `avatar` follow it unless they are set themselves.
Rectangle {
    id: root

    property var profile: null
    property string name: root.profile ? (root.profile.name || "") : ""
    property int avatar: root.profile ? (root.profile.avatar || 0) : 0
    property real size: 36

    implicitWidth: root.size
    implicitHeight: root.size
    width: implicitWidth
    height: implicitHeight
    radius: 0.28 * root.size
    antialiasing: true
    color: AvatarLook.color(root.avatar)

    Accessible.role: Accessible.Graphic
    Accessible.name: root.name

    Text {
        objectName: "avatarInitial"
        anchors.centerIn: parent
        text: AvatarLook.initial(root.name)
        textFormat: Text.PlainText
        color: "#06070B"
        // BigShoulders 900; an emoji initial in colour.
        font: AvatarLook.font(0.5 * root.size)
    }
}
