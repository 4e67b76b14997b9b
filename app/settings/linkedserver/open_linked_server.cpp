/*
 * Packs the server and a standalone flag into the properties of the page named "linkedServer" and
 * returns the navigator's push task directly.
 */
#include "settings/linkedserver/open_linked_server.h"

#include "core/nav/navigator.h"

QCoro::Task<QVariant> openLinkedServer(const QObject *context, LinkedServer server)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("linked"), QVariant::fromValue(server));
    properties.insert(QStringLiteral("standalone"), true);
    return Navigator::instance()->push(Navigator::Page::named(QStringLiteral("linkedServer"), properties), context);
}
