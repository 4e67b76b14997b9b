#include "l10n/l_en.h"

using namespace Qt::StringLiterals;

// The English texts of the administration dashboard, imported accounts and item administration.
QList<QPair<QString, QString>> LEn::adminTexts()
{
    return {
    };
}
