#include "l10n/l_nl.h"

using namespace Qt::StringLiterals;

// The Dutch texts of the administration dashboard, imported accounts and item administration.
QList<QPair<QString, QString>> LNl::adminTexts()
{
    return {
    };
}
