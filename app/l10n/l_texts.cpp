/*
 * Publishes the active language's texts as properties of one process-wide map. A new locale is
 * resolved to a language, and only a different language refills the map and resets the default
 * QLocale.
 */
#include "l10n/l_texts.h"

#include "core/nav/qml_singleton.h"

#include "l10n/l_en.h"

#include <QLocale>

LTexts::LTexts() : QQmlPropertyMap(this, nullptr), m_current(&LEn::instance())
{
    apply();
}

LTexts &LTexts::instance()
{
    static LTexts *texts = new LTexts; // lives as long as the process
    return *texts;
}

LTexts *LTexts::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

void LTexts::setLocale(const QString &locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    const L *next = &L::lookupL(locale);
    const bool switched = next != m_current;
    m_current = next;
    // Going from "en" to a locale that also resolves to English emits only localeChanged. On a
    // real switch the map is filled before languageChanged, so its listeners read the new texts.
    if (switched)
        apply();
    Q_EMIT localeChanged();
    if (switched)
        Q_EMIT languageChanged();
}

void LTexts::apply()
{
    QVariantHash values;
    for (const auto &[name, text] : m_current->texts())
        values.insert(name, text);
    insert(values);
    // Dates, times and numbers follow the resolved language too.
    QLocale::setDefault(m_current->localeName() == QLatin1String("nl") ? QLocale(QLocale::Dutch, QLocale::Netherlands)
                                                                        : QLocale(QLocale::English));
}

QVariant LTexts::updateValue(const QString &key, const QVariant &)
{
    // Returning the stored value discards what QML tried to write.
    return value(key);
}
