/*
 * Pushes the page named "wrapped" with its year and returns the navigator's own task.
 */
#include "admin/yearreview/open_wrapped.h"

#include "core/nav/navigator.h"

QCoro::Task<QVariant> openWrapped(const QObject *context, int year)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("year"), year);
    return Navigator::instance()->push(Navigator::Page::named(QStringLiteral("wrapped"), properties), context);
}
