#include "l10n/l_nl.h"

using namespace Qt::StringLiterals;

// The Dutch texts of spoken audio: the listen player, listen now, the listen bar, audiobooks and podcasts.
QList<QPair<QString, QString>> LNl::listenTexts()
{
    return {
    };
}
