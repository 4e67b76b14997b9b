#include "l10n/l_nl.h"

using namespace Qt::StringLiterals;

// The Dutch texts of music: the library, album and artist pages, now playing and the mini player.
QList<QPair<QString, QString>> LNl::musicTexts()
{
    return {
    };
}
