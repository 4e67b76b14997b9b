#include "l10n/l_nl.h"

using namespace Qt::StringLiterals;

// The Dutch texts of the device settings, connection, updates and info pages.
QList<QPair<QString, QString>> LNl::deviceTexts()
{
    return {
    };
}
