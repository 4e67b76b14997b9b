#pragma once

#include <QStringList>

namespace orvelo {
class EngineContext;
}

// Registers the application's QML types and import path on an engine's
// QML side; tests call it too.
class QQmlEngine;
void registerOrveloQml(QQmlEngine *engine);

// The application's start-up: prepares the services and shows the root view
// in the engine's window. The arguments are not read.
int orveloMain(orvelo::EngineContext *context, const QStringList &arguments);
