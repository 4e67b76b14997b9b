#include "main/app_main.h"
#include "main/fonts.h"

#include <QQmlEngine>
#include <QtQuickTest>

class QmlTestSetup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable() { loadBundledFonts(); }
    void qmlEngineAvailable(QQmlEngine *engine) { registerOrveloQml(engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(orvelo, QmlTestSetup)
#include "qml_test_main.moc"
