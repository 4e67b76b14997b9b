#pragma once

#include "core/net/api.h"

#include <QCoroTask>
#include <QString>

class PageState;

// Stores one profile preference on the account: PUT
// /api/auth/me/preferences with {key: value} through the session (the
// answer replaces the account and the session notifies). Nothing changes
// before the answer, so a control that saves this way shows the stored
// value until then and keeps it when the write fails. A failure shows in
// the window's message bar while the page stands. True when the write
// succeeded and the page still stands.
QCoro::Task<bool> savePreference(PageState *page, QString key, JsonBody value);
