#include "l10n/l_en.h"

using namespace Qt::StringLiterals;

// The English texts of profile management, screen-time schedules and the linked server page.
QList<QPair<QString, QString>> LEn::profileTexts()
{
    return {
    };
}
