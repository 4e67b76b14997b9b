#include "l10n/l_en.h"

using namespace Qt::StringLiterals;

// The English texts of spoken audio: the listen player, listen now, the listen bar, audiobooks and podcasts.
QList<QPair<QString, QString>> LEn::listenTexts()
{
    return {
    };
}
