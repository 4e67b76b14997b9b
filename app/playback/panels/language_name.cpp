/*
 * Finds a code in a small fixed table and returns its Dutch or English name, falling back to a
 * dash or to the code itself.
 */
#include "playback/panels/language_name.h"

#include <QStringList>

namespace {

struct Language
{
    // Kept in lower case, because the lookup lowers the given code before comparing.
    QStringList codes;
    const char *english;
    const char *dutch;
};

const Language languages[] = {
    {{QStringLiteral("nl"), QStringLiteral("nld"), QStringLiteral("dut")}, "Dutch", "Nederlands"},
    {{QStringLiteral("en"), QStringLiteral("eng")}, "English", "Engels"},
    {{QStringLiteral("de"), QStringLiteral("deu"), QStringLiteral("ger")}, "German", "Duits"},
    {{QStringLiteral("fr"), QStringLiteral("fra"), QStringLiteral("fre")}, "French", "Frans"},
    {{QStringLiteral("es"), QStringLiteral("spa")}, "Spanish", "Spaans"},
    {{QStringLiteral("it"), QStringLiteral("ita")}, "Italian", "Italiaans"},
    {{QStringLiteral("ja"), QStringLiteral("jpn")}, "Japanese", "Japans"},
};

} // namespace

QString languageName(const std::optional<QString> &code, const QString &language)
{
    if (!code || code->isEmpty() || *code == QLatin1String("und"))
        return QStringLiteral("—");
    const QString lower = code->toLower();
    for (const Language &entry : languages) {
        // Two- and three-letter forms share an entry, so "ger", "DEU" and "de" all give "German",
        // or "Duits" for "nl".
        if (entry.codes.contains(lower))
            return QString::fromUtf8(language == QLatin1String("nl") ? entry.dutch : entry.english);
    }
    // "pt" is not in the table and comes back as "PT".
    return code->toUpper();
}
