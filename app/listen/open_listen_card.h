#pragma once

#include "core/records/media_card.h"

#include <QCoroTask>
#include <QVariant>
#include <optional>

class QObject;

// Opens the page of a spoken-audio card: an audiobook's page, a podcast's
// page, or for a podcast episode its podcast's page. The pages talk to the
// session's server (they are pushed without a scope). Declines a podcast
// episode without a podcast id and every other type: none, and nothing was
// pushed. Otherwise the push, which completes when the page is closed.
std::optional<QCoro::Task<QVariant>> openListenCard(const QObject *context, const MediaCard &card);
