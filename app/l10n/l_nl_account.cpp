#include "l10n/l_nl.h"

using namespace Qt::StringLiterals;

// The Dutch texts of the account pages: history, notifications, devices, newsletter and home layout.
QList<QPair<QString, QString>> LNl::accountTexts()
{
    return {
    };
}
