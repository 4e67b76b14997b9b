// The exported entry point of data/app.so.
#include "engine/engine_context.h"
#include "main/app_main.h"

#include <QtGlobal>

// Decodes argv as UTF-8 and passes on the start-up's result: 0, or 1 when the root view fails to
// load.
extern "C" Q_DECL_EXPORT int orvelo_app_main(orvelo::EngineContext *context, int argc, char **argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    return orveloMain(context, arguments);
}
