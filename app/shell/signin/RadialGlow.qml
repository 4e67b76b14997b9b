import QtQuick
import QtQuick.Shapes

// A round glow of a colour at 13 % in the centre, fading to nothing at
// three quarters of the radius.
Shape {
    id: glowShape
    property color glow: "white"
    ShapePath {
        strokeWidth: 0
        strokeColor: "transparent"
        fillGradient: RadialGradient {
            centerX: glowShape.width / 2
            centerY: glowShape.height / 2
            centerRadius: glowShape.width / 2
            focalX: centerX
            focalY: centerY
            GradientStop { position: 0; color: Qt.rgba(glowShape.glow.r, glowShape.glow.g, glowShape.glow.b, 0.13) }
            GradientStop { position: 0.75; color: Qt.rgba(glowShape.glow.r, glowShape.glow.g, glowShape.glow.b, 0) }
        }
        startX: 0; startY: 0
        PathLine { x: glowShape.width; y: 0 }
        PathLine { x: glowShape.width; y: glowShape.height }
        PathLine { x: 0; y: glowShape.height }
        PathLine { x: 0; y: 0 }
    }
}
