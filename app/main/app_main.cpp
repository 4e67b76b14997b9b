#include "main/app_main.h"

#include "engine/engine_context.h"
#include "main/fonts.h"

#include <QQmlEngine>
#include <QQuickView>

extern void qml_register_types_Orvelo();

void registerOrveloQml(QQmlEngine *engine)
{
    static const bool registered = [] {
        qml_register_types_Orvelo();
        return true;
    }();
    Q_UNUSED(registered);
    engine->addImportPath(QStringLiteral("qrc:/"));
}

int orveloMain(orvelo::EngineContext *context, const QStringList &arguments)
{
    Q_UNUSED(arguments);
    loadBundledFonts();

    QQuickView *view = context->view();
    registerOrveloQml(view->engine());
    view->setSource(QUrl(QStringLiteral("qrc:/Orvelo/main/OrveloApp.qml")));
    if (view->status() == QQuickView::Error)
        return 1;
    return 0;
}
