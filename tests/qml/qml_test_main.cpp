#include "core/prefs.h"
#include "core/secure_store.h"
#include "core/session.h"
#include "main/app_main.h"
#include "main/fonts.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

// Lets QML tests move the session between stages the way the session's own
// operations do.
class SessionDriver : public QObject
{
    Q_OBJECT

public:
    explicit SessionDriver(Session *session) : m_session(session) {}
    Q_INVOKABLE void go(int stage) { m_session->go(Stage(stage)); }
    Q_INVOKABLE void notify() { Q_EMIT m_session->changed(); }

private:
    Session *m_session;
};

class QmlTestSetup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable()
    {
        loadBundledFonts();
        m_prefs = std::make_unique<Prefs>(m_dir.filePath(QStringLiteral("prefs.ini")));
        m_session = std::make_unique<Session>(DeviceProfile{QStringLiteral("test"), QStringLiteral("Linux"),
                                                            QStringLiteral("0")},
                                              m_prefs.get(), &m_secure);
        Session::setInstance(m_session.get());
        m_driver = std::make_unique<SessionDriver>(m_session.get());
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        registerOrveloQml(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("sessionDriver"), m_driver.get());
    }
    void cleanupTestCase()
    {
        Session::setInstance(nullptr);
        m_driver.reset();
        m_session.reset();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Prefs> m_prefs;
    MemorySecureStore m_secure;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<SessionDriver> m_driver;
};

QUICK_TEST_MAIN_WITH_SETUP(orvelo, QmlTestSetup)
#include "qml_test_main.moc"
