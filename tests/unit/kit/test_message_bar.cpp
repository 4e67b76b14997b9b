// The window's message bar: a message stands for the bar's time, or for a
// time of its own.
#include "test_program.h"
#include "kit/message_bar.h"
#include "task_wait.h"

#include <QtTest>

using namespace std::chrono_literals;

class TestMessageBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageStandsForItsOwnTime();
};

void TestMessageBar::messageStandsForItsOwnTime()
{
    MessageBar &bar = MessageBar::instance();
    bar.setDuration(1h);
    QObject host;
    bar.addHost(&host);

    QVERIFY(bar.show(QStringLiteral("note"), QString(), 30ms));
    QVERIFY(bar.shown());
    QTRY_VERIFY(!bar.shown());

    // The next message without a time of its own stands for the bar's:
    // it is still there once the note's time is over.
    QVERIFY(bar.show(QStringLiteral("long")));
    QVERIFY(fixtures::outlast(30ms));
    QVERIFY(bar.shown());
    // A short note that replaces it leaves at its own time.
    QVERIFY(bar.show(QStringLiteral("note"), QString(), 30ms));
    QTRY_VERIFY(!bar.shown());
    bar.removeHost(&host);
    bar.setDuration(4s);
}

ORVELO_TEST_MAIN(TestMessageBar)
#include "test_message_bar.moc"
