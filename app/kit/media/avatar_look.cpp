/*
 * Turns a profile's number and name into a colour, an initial and a font. The methods for QML take
 * doubles and bring them into the range of the static integer versions, which do the work.
 */
#include "kit/media/avatar_look.h"

#include "core/nav/qml_singleton.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <cmath>

AvatarLook &AvatarLook::instance()
{
    static AvatarLook look;
    return look;
}

AvatarLook *AvatarLook::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

QColor AvatarLook::colorOf(qint64 avatar)
{
    static const std::array<QRgb, 8> colours = {
        0xFFFFB23F, 0xFFFF5A4E, 0xFF4FD1A1, 0xFF6AA8FF, 0xFFB48CFF, 0xFFFF7EB6, 0xFF3FD0D4, 0xFFC6E06A,
    };
    // The remainder keeps the sign in C++: -3 gives -3, then 5; 11 gives 3, then 11, then 3 again.
    const qint64 n = ((avatar % 8) + 8) % 8;
    return QColor::fromRgba(colours[size_t(n)]);
}

QString AvatarLook::initialOf(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    const QString first = end > 0 ? name.left(end) : name;
    return first.toUpper();
}

QColor AvatarLook::color(double avatar) const
{
    // QML numbers: a fraction cuts toward zero; NaN and infinities are 0.
    if (!std::isfinite(avatar))
        return colorOf(0);
    // Reducing before the cast keeps huge numbers within qint64 and leaves the colour unchanged:
    // -3.7 becomes -3, colour 5.
    return colorOf(qint64(std::trunc(std::fmod(avatar, 8.0))));
}

QFont AvatarLook::fontOf(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("BigShoulders"), QStringLiteral("Noto Color Emoji")});
    font.setWeight(QFont::Black);
    // Qt accepts only pixel sizes above 0.
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

QFont AvatarLook::font(double pixelSize) const
{
    return fontOf(std::isfinite(pixelSize) ? int(std::lround(pixelSize)) : 1);
}
