#include "l10n/l_nl.h"

using namespace Qt::StringLiterals;

// The Dutch texts of profile management, screen-time schedules and the linked server page.
QList<QPair<QString, QString>> LNl::profileTexts()
{
    return {
    };
}
