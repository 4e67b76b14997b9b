#include "main/fonts.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QResource>

int loadBundledFonts()
{
    int loaded = 0;
    QDirIterator it(QStringLiteral(":/assets/fonts"), {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // A font stored uncompressed is read in place; a copy would stay in
        // memory as long as the program runs.
        const QResource resource(it.next());
        const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
                                    ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                                              qsizetype(resource.size()))
                                    : resource.uncompressedData();
        if (QFontDatabase::addApplicationFontFromData(data) >= 0)
            ++loaded;
    }
    // The type styles name the families without spaces.
    QFont::insertSubstitution(QStringLiteral("InterTight"), QStringLiteral("Inter Tight"));
    QFont::insertSubstitution(QStringLiteral("BigShoulders"), QStringLiteral("Big Shoulders Display"));
    QFont::insertSubstitution(QStringLiteral("JetBrainsMono"), QStringLiteral("JetBrains Mono"));
    return loaded;
}
