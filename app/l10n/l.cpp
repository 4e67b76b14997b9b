/*
 * Looks up texts by name and maps locale names to one of two shared language objects. lookupL and
 * isSupported both reduce a locale with languageCode, while text() searches whatever table the
 * language's own texts() returns.
 */
#include "l10n/l.h"

#include "l10n/l_en.h"
#include "l10n/l_nl.h"
#include "l10n/l_texts.h"

#include <QLocale>
#include <QtDebug>

QString L::text(const QString &name) const
{
    // A plain search in table order: with a duplicate name the first entry wins.
    for (const auto &entry : texts()) {
        if (entry.first == name)
            return entry.second;
    }
    qWarning("No text named %s", qPrintable(name));
    return name;
}

const L &L::of()
{
    return LTexts::instance().current();
}

QString L::languageCode(const QString &locale)
{
    if (locale.isEmpty())
        return QString();
    const QLocale parsed(locale);
    if (parsed.language() == QLocale::C || parsed.language() == QLocale::AnyLanguage) {
        // Not a language QLocale knows: keep the code as given.
        return locale.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    }
    return QLocale::languageToCode(parsed.language());
}

bool L::isSupported(const QString &locale)
{
    return supportedLanguages().contains(languageCode(locale));
}

QStringList L::supportedLanguages()
{
    return {QStringLiteral("en"), QStringLiteral("nl")};
}

const L &L::lookupL(const QString &locale)
{
    // An empty or unknown locale lands on English here, though isSupported says no to it.
    if (languageCode(locale) == QLatin1String("nl"))
        return LNl::instance();
    return LEn::instance();
}

L::Plural L::plural(qint64 count) const
{
    // English and Dutch share the rule.
    return count == 1 ? Plural::One : Plural::Other;
}

QString L::plural(qint64 count, const QString &one, const QString &other) const
{
    // Only the other form is filled in: 0 with "%1 books" gives "0 books".
    return plural(count) == Plural::One ? one : other.arg(count);
}

QString L::countText(qint64 count, const QString &zero, const QString &one, const QString &other) const
{
    return count == 0 ? zero : plural(count, one, other);
}
