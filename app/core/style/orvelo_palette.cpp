/*
 * Holds the built-in dark palette and the arithmetic on whole palettes: blending two of them and
 * comparing them field by field. The theme code blends on each step of a running change and
 * compares to decide whether to signal one. A colour added to the struct therefore has to be added
 * to builtIn, lerp and the comparison alike.
 */
#include "core/style/orvelo_palette.h"

namespace {
// QColor::fromRgb ignores the alpha byte, so 0x06070B comes out opaque although its top byte is
// zero.
QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

// Mixes each channel, alpha included, as a + (b - a) * t: from 0.2 to 0.6 at t = 0.25 gives 0.3.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    const auto at = [t](float x, float y) { return x + (y - x) * float(t); };
    return QColor::fromRgbF(at(a.redF(), b.redF()), at(a.greenF(), b.greenF()), at(a.blueF(), b.blueF()),
                            at(a.alphaF(), b.alphaF()));
}
} // namespace

const OrveloPalette &OrveloPalette::builtIn()
{
    static const OrveloPalette palette = [] {
        OrveloPalette p;
        p.id = QStringLiteral("orvelo");
        p.isDark = true;
        p.ink = rgb(0x06070B);
        p.surface = rgb(0x0F1118);
        p.raised = rgb(0x141722);
        p.hover = rgb(0x181B26);
        p.line = rgb(0x1D212E);
        p.lineStrong = rgb(0x2E3446);
        p.text = rgb(0xEDEFF5);
        p.muted = rgb(0xB9BFD0);
        p.subtle = rgb(0x9AA1B5);
        p.bulb = rgb(0xFFB23F);
        p.bulbBright = rgb(0xFFD08A);
        p.onBulb = rgb(0x06070B);
        p.onAir = rgb(0xFF5A4E);
        p.ok = rgb(0x4FD1A1);
        return p;
    }();
    return palette;
}

OrveloPalette OrveloPalette::lerp(const OrveloPalette &from, const OrveloPalette &to, qreal t)
{
    // Out-of-range t is clamped here, and both ends return exact copies without rounding.
    if (t <= 0)
        return from;
    if (t >= 1)
        return to;
    // The copy supplies id and isDark, which cannot be blended; at exactly 0.5 they are still
    // those of from.
    OrveloPalette p = t > 0.5 ? to : from;
    p.ink = mix(from.ink, to.ink, t);
    p.surface = mix(from.surface, to.surface, t);
    p.raised = mix(from.raised, to.raised, t);
    p.hover = mix(from.hover, to.hover, t);
    p.line = mix(from.line, to.line, t);
    p.lineStrong = mix(from.lineStrong, to.lineStrong, t);
    p.text = mix(from.text, to.text, t);
    p.muted = mix(from.muted, to.muted, t);
    p.subtle = mix(from.subtle, to.subtle, t);
    p.bulb = mix(from.bulb, to.bulb, t);
    p.bulbBright = mix(from.bulbBright, to.bulbBright, t);
    p.onBulb = mix(from.onBulb, to.onBulb, t);
    p.onAir = mix(from.onAir, to.onAir, t);
    p.ok = mix(from.ok, to.ok, t);
    return p;
}

bool OrveloPalette::operator==(const OrveloPalette &o) const
{
    return id == o.id && isDark == o.isDark && ink == o.ink && surface == o.surface && raised == o.raised
           && hover == o.hover && line == o.line && lineStrong == o.lineStrong && text == o.text
           && muted == o.muted && subtle == o.subtle && bulb == o.bulb && bulbBright == o.bulbBright
           && onBulb == o.onBulb && onAir == o.onAir && ok == o.ok;
}
