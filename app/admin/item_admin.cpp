#include "admin/item_admin.h"

// The item administration menu is not in this build yet: nothing changes.
QCoro::Task<bool> showItemAdmin(const QObject *, ItemDetail)
{
    co_return false;
}
