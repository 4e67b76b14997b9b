/*
 * Shows the session's palettes and language and sends new choices back to it. The getters read the
 * session on each call, so setTheme and setLanguage only hand their request to act and store
 * nothing here. The inherited changed signal makes the view read again and also refills the keyed
 * palette rows.
 */
#include "settings/device/appearance_state.h"

#include "core/session/session.h"
#include "l10n/l.h"

AppearanceState::AppearanceState(QObject *parent) : DevicePageState(parent), m_paletteRows(new KeyedRows(this))
{
    // The first fill is done by hand; later ones follow changed.
    m_paletteRows->setRows(palettes());
    connect(this, &DevicePageState::changed, this, [this] { m_paletteRows->setRows(palettes()); });
}

QVariantList AppearanceState::palettes() const
{
    const Session *s = session();
    if (!s)
        return {};
    const L &l = L::of();
    // The palette in force is the one the session falls back to when the
    // stored id names none.
    const QString active = s->palette().id;
    QVariantList list;
    for (const OrveloPalette &palette : s->palettes().list()) {
        list.append(QVariantMap{{QStringLiteral("id"), palette.id},
                                {QStringLiteral("name"), l.themeName(palette.id)},
                                {QStringLiteral("dark"), palette.isDark},
                                {QStringLiteral("palette"), QVariant::fromValue(palette)},
                                {QStringLiteral("active"), palette.id == active}});
    }
    return list;
}

QString AppearanceState::language() const
{
    const Session *s = session();
    return s ? L::languageCode(s->locale()) : QString();
}

QVariantList AppearanceState::languages() const
{
    // Each language is named in itself, not through a translated text, so this list stays the same
    // when the interface language changes.
    return {option(QStringLiteral("en"), QStringLiteral("English")),
            option(QStringLiteral("nl"), QStringLiteral("Nederlands"))};
}

void AppearanceState::setTheme(const QString &id)
{
    if (Session *s = session())
        act(s->setTheme(id));
}

void AppearanceState::setLanguage(const QString &code)
{
    if (Session *s = session())
        act(s->setLanguage(code));
}
