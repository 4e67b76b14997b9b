#include "library/choose_lists.h"

// The list chooser is not in this build yet: nothing to choose.
QCoro::Task<void> chooseLists(const QObject *, QStringList, QString)
{
    co_return;
}
