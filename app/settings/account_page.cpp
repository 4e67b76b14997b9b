/*
 * Hands an account page to the navigator together with its context and returns the navigator's
 * task.
 */
#include "settings/account_page.h"

QCoro::Task<QVariant> openAccountPage(const QObject *context, Navigator::Page page)
{
    return Navigator::instance()->push(std::move(page), context);
}
