// The device profile, the decoder tables and the full-screen switch over
// the video output plug-in's channel.
#include "test_program.h"
#include "core/style/app_window.h"
#include "core/style/device_codecs.h"
#include "core/style/device_profile.h"
#include "core/session/engine_link.h"
#include "task_wait.h"

#include <QSignalSpy>
#include <QSysInfo>
#include <QtTest>

namespace {

// An engine whose plug-ins are this test: records every message and
// answers it now, later, or with an error.
class FakeEngine : public orvelo::EngineContext
{
public:
    // Keeps channel and method but not the arguments, so the cases can compare only which messages
    // went out and in what order.
    struct Call
    {
        QString channel;
        QString method;
    };
    QList<Call> calls;
    QString error;     // the answer's error; empty answers success
    bool hold = false; // keep the answer until release()
    QList<orvelo::ChannelReplyHandler> held;

    QQuickView *view() override { return nullptr; }
    // Without hold the reply runs inside send(), before the sender gets control back; with hold it
    // waits in held.
    void send(const QString &channel, const QString &method, const QVariant &,
              orvelo::ChannelReplyHandler reply) override
    {
        // Recorded before the answer, so a message sent from within a reply handler lands after
        // the one it follows.
        calls.append({channel, method});
        if (hold)
            held.append(std::move(reply));
        else
            reply(orvelo::ChannelReply{{}, error});
    }
    void release()
    {
        // held is emptied before a handler runs, so one that sends again while hold is set appends
        // to a fresh list and not to the one being walked.
        const auto handlers = std::exchange(held, {});
        // The error is read here and not when the message came, so a held message gets the error
        // in force at release().
        for (const auto &reply : handlers)
            reply(orvelo::ChannelReply{{}, error});
    }
};

} // namespace

class TestDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void profile_data();
    void profile();
    void detectReadsThisComputer();
    void noDecoderTables();
    void init();
    void cleanup();
    void fullScreenSwitch();
    void stateFlipsBeforeTheAnswer();
    void failedSwitchKeepsTheState();

private:
    FakeEngine m_engine;
};

void TestDevice::profile_data()
{
    QTest::addColumn<QString>("computer");
    QTest::addColumn<QString>("name");

    // The computer's name becomes the profile's name; an empty or all-blank one gives way to the
    // platform's name.
    QTest::newRow("named") << "den-pc" << "den-pc";
    QTest::newRow("empty name") << "" << "Linux";
    QTest::newRow("blank name") << "  " << "Linux";
}

void TestDevice::profile()
{
    QFETCH(QString, computer);
    QFETCH(QString, name);
    const DeviceProfile p = DeviceProfile::make(computer);
    QCOMPARE(p.platform, QStringLiteral("Linux"));
    QCOMPARE(p.name, name);
    QCOMPARE(p.version, QStringLiteral(ORVELO_VERSION));
    QCOMPARE(p.buildNumber, QStringLiteral(ORVELO_BUILD_NUMBER));
    // The build number has its own field, so the version must not carry it behind a plus sign as
    // well.
    QVERIFY(!p.version.contains(QLatin1Char('+')));
}

void TestDevice::detectReadsThisComputer()
{
    const DeviceProfile p = DeviceProfile::detect();
    const QString host = QSysInfo::machineHostName();
    // Trimming only decides whether the name counts as blank; otherwise the host name is expected
    // exactly as the system gives it.
    QCOMPARE(p.name, host.trimmed().isEmpty() ? QStringLiteral("Linux") : host);
    QCOMPARE(p.platform, DeviceProfile::platformName());
}

void TestDevice::noDecoderTables()
{
    DeviceCodecs::load();
    QVERIFY(!DeviceCodecs::table8());
    QVERIFY(!DeviceCodecs::table10());
    QVERIFY(DeviceCodecs::uhd60().isEmpty());
    // Without tables the answer has no value at all, which differs from a plain "no". This holds
    // with depth and height given and with the codec alone.
    QVERIFY(!DeviceCodecs::decodes(QStringLiteral("hevc"), 10, 2160).has_value());
    QVERIFY(!DeviceCodecs::decodes(QStringLiteral("h264")).has_value());
    QVERIFY(DeviceCodecs::summary().isEmpty());
}

void TestDevice::init()
{
    // Error and hold are reset before the switch below, because a hold left over from an earlier
    // case would keep its answer back and the wait would not end.
    m_engine.calls.clear();
    m_engine.error.clear();
    m_engine.hold = false;
    setEngineContext(&m_engine);
    AppWindow::desktopControls = true;
    // Every case starts in the window's normal state.
    fixtures::wait(AppWindow::instance().setFullscreen(false));
    // Leaving full screen may have sent a message of its own; dropping it lets a case count its
    // calls from zero.
    m_engine.calls.clear();
}

void TestDevice::cleanup()
{
    setEngineContext(nullptr);
}

void TestDevice::fullScreenSwitch()
{
    AppWindow &window = AppWindow::instance();
    QSignalSpy changed(&window, &AppWindow::fullscreenChanged);

    fixtures::wait(window.setFullscreen(true));
    QVERIFY(window.fullscreen());
    // Asking for the state it is in sends nothing.
    fixtures::wait(window.setFullscreen(true));
    // F11 twice: out and in again.
    window.toggle();
    // Checked without waiting: toggle() has changed the state by the time it returns.
    QVERIFY(!window.fullscreen());
    window.toggle();
    QVERIFY(window.fullscreen());

    // Enter, exit, enter: the repeated setFullscreen(true) adds neither a message nor a change
    // signal.
    QCOMPARE(m_engine.calls.size(), 3);
    QCOMPARE(m_engine.calls[0].channel, QStringLiteral("orvelo/video_output"));
    QCOMPARE(m_engine.calls[0].method, QStringLiteral("Utils.EnterNativeFullscreen"));
    QCOMPARE(m_engine.calls[1].method, QStringLiteral("Utils.ExitNativeFullscreen"));
    QCOMPARE(m_engine.calls[2].method, QStringLiteral("Utils.EnterNativeFullscreen"));
    QCOMPARE(changed.count(), 3);
}

void TestDevice::stateFlipsBeforeTheAnswer()
{
    AppWindow &window = AppWindow::instance();
    m_engine.hold = true;
    bool done = false;
    // The pointers are parameters, not captures: a coroutine copies its parameters into its own
    // frame, while captures would die with the temporary lambda at the end of this statement.
    auto task = [](AppWindow *w, bool *finished) -> QCoro::Task<void> {
        co_await w->setFullscreen(true);
        *finished = true;
    }(&window, &done);
    // The task runs up to its first suspension as soon as it is called, so the state has flipped
    // although the answer is still held.
    QVERIFY(window.fullscreen());
    QVERIFY(!done);
    m_engine.release();
    // The coroutine may resume through the event loop, so this keeps spinning it until the flag is
    // set.
    QTRY_VERIFY(done);
}

void TestDevice::failedSwitchKeepsTheState()
{
    AppWindow &window = AppWindow::instance();
    m_engine.error = QStringLiteral("no window");
    // Must stand before the switch that logs it. The case also fails if the message does not come,
    // so this line checks the logging too.
    QTest::ignoreMessage(QtDebugMsg, "Full screen: no window");
    fixtures::wait(window.setFullscreen(true));
    // A failed switch is not rolled back: the window keeps the state that was asked for.
    QVERIFY(window.fullscreen());

    // Without an engine the switch fails the same way.
    setEngineContext(nullptr);
    QTest::ignoreMessage(QtDebugMsg, "Full screen: no engine");
    fixtures::wait(window.setFullscreen(false));
    QVERIFY(!window.fullscreen());
}

ORVELO_TEST_MAIN(TestDevice)
#include "test_device.moc"
