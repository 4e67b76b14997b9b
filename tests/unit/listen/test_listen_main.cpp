// The spoken-audio test program: the podcast and audiobook calls, the
// listen player on a real engine, and the listening views and routines.
#include "test_listen_api.h"
#include "test_listen_player.h"
#include "test_listen_views.h"

#include "test_program.h"

#include <QGuiApplication>

static int runListen(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int failed = 0;
    {
        TestListenApi test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        TestListenPlayer test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        TestListenViews test;
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}
[[maybe_unused]] static const bool registered = fixtures::registerTest("test_listen", &runListen);
