#pragma once

#include "core/nav/navigator.h"

#include <QCoroTask>
#include <QVariant>

// Pushes an account page (settings, account, profile or administration
// page, framed by AccountPage.qml) on the navigator, in the scope of
// `context`; completes when that page is popped.
QCoro::Task<QVariant> openAccountPage(const QObject *context, Navigator::Page page);
