#include "l10n/l_en.h"

using namespace Qt::StringLiterals;

// The English texts of music: the library, album and artist pages, now playing and the mini player.
QList<QPair<QString, QString>> LEn::musicTexts()
{
    return {
    };
}
