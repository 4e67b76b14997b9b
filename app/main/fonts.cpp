#include "main/fonts.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>

int loadBundledFonts()
{
    int loaded = 0;
    QDirIterator it(QStringLiteral(":/assets/fonts"), {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (QFontDatabase::addApplicationFont(it.next()) >= 0)
            ++loaded;
    }
    // The type styles name the families without spaces.
    QFont::insertSubstitution(QStringLiteral("InterTight"), QStringLiteral("Inter Tight"));
    QFont::insertSubstitution(QStringLiteral("BigShoulders"), QStringLiteral("Big Shoulders Display"));
    QFont::insertSubstitution(QStringLiteral("JetBrainsMono"), QStringLiteral("JetBrains Mono"));
    return loaded;
}
