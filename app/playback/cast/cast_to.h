#pragma once

#include "playback/cast/cast_records.h"

#include <QCoroTask>

class QObject;

// Hands a title to a TV: asks the user for a renderer the server knows,
// asks the server to start the cast there and replaces the player's page
// (the page `context` stands in) by the remote. True when the remote was
// shown. A dismissed picker, a page that closed meanwhile or a refused
// start give false; a refused start (or an answer without a usable cast id)
// shows its message for 4 seconds while the player still stands.
QCoro::Task<bool> castTo(const QObject *context, CastRequest request);
