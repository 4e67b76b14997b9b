/*
 * Keeps a ready-made look for one card and recomputes it when an input, the watched marks or the
 * language changes. Each setter drops an equal value, stores a new one, emits its own signal and
 * then calls update(), which gathers the watched state and lets TileRules decide. The look's
 * getters read that stored result, and lookChanged fires only when it differs.
 */
#include "kit/media/tile_info.h"

#include "kit/media/tile_menu.h"
#include "core/nav/watched.h"
#include "l10n/l_texts.h"
#include "kit/media/tiles.h"

TileInfo::TileInfo(QObject *parent) : QObject(parent)
{
    connect(&Watched::instance(), &Watched::marksChanged, this, &TileInfo::update);
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &TileInfo::update);
    update();
}

void TileInfo::setCard(const MediaCard &card)
{
    if (card == m_card)
        return;
    m_card = card;
    Q_EMIT cardChanged();
    update();
}

void TileInfo::setQmlCard(const QVariant &card)
{
    setCard(Tiles::cardOf(card).value_or(MediaCard()));
}

QVariant TileInfo::wide() const
{
    return m_wide ? QVariant(*m_wide) : QVariant();
}

void TileInfo::setWide(const QVariant &wide)
{
    // Unset is not the same as false: unset leaves the shape to the card, false forces the poster
    // shape.
    const std::optional<bool> value =
        wide.isValid() && !wide.isNull() ? std::optional<bool>(wide.toBool()) : std::nullopt;
    if (value == m_wide)
        return;
    m_wide = value;
    Q_EMIT wideChanged();
    update();
}

void TileInfo::setTileWidth(double tileWidth)
{
    if (tileWidth == m_tileWidth)
        return;
    m_tileWidth = tileWidth;
    Q_EMIT tileWidthChanged();
    update();
}

void TileInfo::update()
{
    const Watched &watched = Watched::instance();
    const TileWatchState state{watched.watched(m_card), watched.progress(m_card)};
    TileLook look = TileRules::look(m_card, m_wide, m_tileWidth, state, watched.canMark(m_card),
                                    LTexts::instance().current());
    if (look == m_look)
        return;
    m_look = std::move(look);
    Q_EMIT lookChanged();
}

void TileInfo::openMenu(QObject *tile) const
{
    if (hasMenu())
        TileMenu::open(tile, m_card);
}
