#pragma once

#include <QStringList>

namespace orvelo {
class EngineContext;
}
class QQmlEngine;

// Registers the application's QML modules (Orvelo.Core, Orvelo.Kit and
// Orvelo) and the server image provider with an engine; tests call it too.
void registerOrveloQml(QQmlEngine *engine);

// The application's start-up: prepares the services in order, shows the
// root view in the engine's window and lets the session decide its first
// stage without waiting for it. The arguments are not read.
int orveloMain(orvelo::EngineContext *context, const QStringList &arguments);
