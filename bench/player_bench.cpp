// Plays a video through the player engine and its view in a 1920x1080
// window, to time the whole process against the mpv command line on the
// same display. Run it under an X server with OpenGL, for example:
//
//   clip=$(orvelo-player-bench --clip)
//   /usr/bin/time -v orvelo-player-bench "$clip"
//   /usr/bin/time -v mpv --no-config --vo=gpu --ao=null --osc=no
//       --geometry=1920x1080+0+0 "$clip"
//
// Options: --clip makes (once) and prints the 20 s 1080p test clip;
// --ao NAME picks the audio output (default "null", as no sound device is
// assumed); --seconds N stops after N seconds of media (default: the end).
#include "core/nav/launch.h"
#include "playback/mpv_engine.h"
#include "playback/video_view.h"
#include "media.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTimer>
#include <QUrl>
#include <cstdio>

extern void qml_register_types_Orvelo_Core();

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    if (args.contains(QStringLiteral("--clip"))) {
        const QString clip = fixtures::Media::clip1080p();
        if (clip.isEmpty())
            return 1;
        std::printf("%s\n", qPrintable(clip));
        return 0;
    }
    MpvSettings settings;
    settings.audioOutput = QStringLiteral("null");
    double limit = 0;
    QString file;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--ao") && i + 1 < args.size())
            settings.audioOutput = args[++i];
        else if (args[i] == QLatin1String("--seconds") && i + 1 < args.size())
            limit = args[++i].toDouble();
        else
            file = args[i];
    }
    if (file.isEmpty()) {
        std::fprintf(stderr, "usage: orvelo-player-bench [--ao NAME] [--seconds N] FILE | --clip\n");
        return 2;
    }

    MpvEngine engine(settings);
    QQuickView window;
    qml_register_types_Orvelo_Core();
    window.engine()->addImportPath(QStringLiteral("qrc:/"));
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    const QUrl qml(QStringLiteral("qrc:/bench/Bench.qml"));
    auto *component = new QQmlComponent(window.engine(), &window);
    component->setData(QByteArrayLiteral("import Orvelo.Core\nVideoView {}\n"), qml);
    QObject *root = component->createWithInitialProperties(
        {{QStringLiteral("engine"), QVariant::fromValue(&engine)}});
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component->errorString()));
        return 1;
    }
    window.setContent(qml, component, root);
    window.setGeometry(0, 0, 1920, 1080);
    window.show();

    int errors = 0;
    QObject::connect(&engine, &MpvEngine::error, &app, [&errors](const QString &text) {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
        ++errors;
    });
    QObject::connect(&engine, &MpvEngine::completedChanged, &app, [&engine] {
        if (engine.completed())
            QCoreApplication::quit();
    });
    if (limit > 0) {
        QObject::connect(&engine, &MpvEngine::positionChanged, &app, [&engine, limit] {
            if (engine.positionSeconds() >= limit)
                QCoreApplication::quit();
        });
    }
    // Nothing may keep the program from ending.
    QTimer::singleShot(std::chrono::minutes(5), &app, [] { QCoreApplication::exit(3); });

    const QString url = QUrl::fromLocalFile(file).toString();
    QTimer::singleShot(0, &app, [&engine, url] { launch(engine.open(url, {})); });
    const int code = app.exec();
    return code != 0 ? code : (errors > 0 ? 1 : 0);
}
