#include "l10n/l_en.h"

using namespace Qt::StringLiterals;

// The English texts of the device settings, connection, updates and info pages.
QList<QPair<QString, QString>> LEn::deviceTexts()
{
    return {
    };
}
