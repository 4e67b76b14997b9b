import QtQuick
import QtQuick.Controls.Material as M
import Orvelo.Core

// Forces a dark theme on its content: the palette in force here when it is
// dark, else the built-in one. The video and live players, their side
// panels and the photo pages stand inside one.
//
//   Kit.VideoTheme { anchors.fill: parent; PlayerView { ... } }
Item {
    Ov.forceDark: true
    M.Material.theme: M.Material.Dark
    M.Material.primary: Ov.bulb
    M.Material.accent: Ov.bulb
    M.Material.background: Ov.surface
    M.Material.foreground: Ov.text
}
