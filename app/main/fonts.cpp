#include "main/fonts.h"

#include <QDirIterator>
#include <QFontDatabase>

int loadBundledFonts()
{
    int loaded = 0;
    QDirIterator it(QStringLiteral(":/assets/fonts"), QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFontDatabase::addApplicationFont(path) >= 0)
            ++loaded;
    }
    return loaded;
}
