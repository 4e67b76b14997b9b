#include "l10n/l_en.h"

using namespace Qt::StringLiterals;

// The English texts of the account pages: history, notifications, devices, newsletter and home layout.
QList<QPair<QString, QString>> LEn::accountTexts()
{
    return {
    };
}
