/*
 * Reads each value straight from the player settings on request and writes each change straight
 * back, so the object keeps no copy of its own. Without player settings the getters fall back to
 * an empty name, scale 1.0, white or false, and the setters do nothing. Sizes and positions travel
 * as names: the view gets them from the option lists and hands one back to the setter, which turns
 * it into the settings' own value.
 */
#include "settings/device/subtitle_look_state.h"

#include "core/session/player_settings.h"
#include "l10n/l.h"

namespace {

const QRgb swatchColors[] = {0xFFFFFFFF, 0xFFFFE45C, 0xFFFFB23F, 0xFF7CE8FF, 0xFF9BF59B};

} // namespace

SubtitleLookState::SubtitleLookState(QObject *parent) : DevicePageState(parent) {}

QString SubtitleLookState::size() const
{
    return player() ? Player::subtitleSizeName(player()->subtitleSize()) : QString();
}

QVariantList SubtitleLookState::sizes() const
{
    return {option(QStringLiteral("small"), text("setSizeSmall")), option(QStringLiteral("medium"), text("setSizeMedium")),
            option(QStringLiteral("large"), text("setSizeLarge")),
            option(QStringLiteral("extraLarge"), text("setSizeExtraLarge"))};
}

double SubtitleLookState::scale() const
{
    return player() ? player()->subtitleScale() : 1.0;
}

QColor SubtitleLookState::color() const
{
    return player() ? player()->subtitleColor() : QColor(Qt::white);
}

QVariantList SubtitleLookState::swatches() const
{
    // Compared as QRgb, alpha included, so a stored colour with a swatch's red, green and blue but
    // another alpha marks nothing.
    const QRgb stored = color().rgba();
    QVariantList list;
    for (const QRgb swatch : swatchColors) {
        list.append(QVariantMap{{QStringLiteral("color"), QColor::fromRgba(swatch)},
                                {QStringLiteral("marked"), swatch == stored}});
    }
    return list;
}

QString SubtitleLookState::position() const
{
    return player() ? Player::subtitlePositionName(player()->subtitlePosition()) : QString();
}

QVariantList SubtitleLookState::positions() const
{
    return {option(QStringLiteral("bottom"), text("setPositionBottom")), option(QStringLiteral("top"), text("setPositionTop"))};
}

bool SubtitleLookState::background() const
{
    return player() && player()->subtitleBackground();
}

void SubtitleLookState::setSize(const QString &name)
{
    // A name that converts to no value is dropped and the stored size stays.
    if (const auto value = Player::subtitleSizeFromName(name); value && player())
        player()->setSubtitleSize(*value);
}

void SubtitleLookState::setColor(const QColor &color)
{
    if (player() && color.isValid())
        player()->setSubtitleColor(color);
}

void SubtitleLookState::setPosition(const QString &name)
{
    if (const auto value = Player::subtitlePositionFromName(name); value && player())
        player()->setSubtitlePosition(*value);
}

void SubtitleLookState::setBackground(bool on)
{
    if (player())
        player()->setSubtitleBackground(on);
}

double SubtitleLookState::sampleSize(double previewHeight) const
{
    // A preview 200 high at scale 1.5 gives 0.16 * 200 * 1.5 = 48; without player settings the
    // scale is 1.0, giving 32.
    return 0.16 * previewHeight * scale();
}
