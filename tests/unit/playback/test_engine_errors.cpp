// The real engine's playback errors against generated media on a fake
// server: each error names its libmpv module, the player tells a picture
// failure from a sound, subtitle or network one, and open() says whether
// the file loaded.
#include "test_program.h"
#include "fake_server.h"
#include "media.h"
#include "null_engine.h"
#include "playback/engine/engine_error_kind.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "task_wait.h"

#include <QSignalSpy>
#include <QtTest>

using fixtures::FakeServer;
using fixtures::Media;
using fixtures::Reply;
using namespace Qt::StringLiterals;

// Plays media through a real MpvEngine, collects its error signals and has engineErrorKind() turn
// each module and text pair into a kind, which is compared with the one the table row expects. A
// second table feeds engineErrorKind() fixed pairs directly, with no engine or server, so a wrong
// mapping can be told from a wrong engine report. The media files are made once, before any row
// runs. The metatype declaration lets the enum travel inside a QVariant, which test columns and
// QFETCH need.
Q_DECLARE_METATYPE(EngineErrorKind)

class TestEngineErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void errorsNameTheirKind_data();
    void errorsNameTheirKind();
    void kinds_data();
    void kinds();

private:
    // Paths of the two media files, set once in initTestCase() and then just read by the rows.
    QString m_clip;
    QString m_undecodable;
};

// QtTest runs this first and skips all other tests when it fails, so a machine that cannot make
// the media stops here and not with misleading playback errors.
void TestEngineErrors::initTestCase()
{
    m_clip = Media::clip();
    m_undecodable = Media::undecodableVideo();
    QVERIFY(!m_clip.isEmpty());
    QVERIFY(!m_undecodable.isEmpty());
}

void TestEngineErrors::errorsNameTheirKind_data()
{
    QTest::addColumn<QString>("audioOutput");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("withSubtitle"); // one that answers 404
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<EngineErrorKind>("kind"); // of the errors that must come

    // libmpv gives up the file when its video decoder fails before the
    // sound has started.
    QTest::newRow("undecodable video track") << u"null"_s << u"/media/bad.nut"_s << false << true << false
                                             << EngineErrorKind::Picture;
    // Losing the sound must not stop the picture: the file loads and plays past one second
    // although an error arrives.
    QTest::newRow("audio device cannot open") << u"nosuchoutput"_s << u"/media/clip.mp4"_s << false << true
                                              << true << EngineErrorKind::Sound;
    // The clip itself is fine here; a failed external subtitle must neither make open() return
    // false nor stop playback.
    QTest::newRow("subtitle answers 404") << u"null"_s << u"/media/clip.mp4"_s << true << true << true
                                          << EngineErrorKind::Subtitle;
    QTest::newRow("stream answers 404") << u"null"_s << u"/media/missing.mp4"_s << false << false << false
                                        << EngineErrorKind::Network;
}

void TestEngineErrors::errorsNameTheirKind()
{
    QFETCH(QString, audioOutput);
    QFETCH(QString, path);
    QFETCH(bool, withSubtitle);
    QFETCH(bool, loads);
    QFETCH(bool, plays);
    QFETCH(EngineErrorKind, kind);

    // Declared before the engine, so it is destroyed after it and stays up for as long as the
    // engine may still read from it.
    FakeServer server;
    QVERIFY(server.listen());
    server.serveFile(u"/media/clip.mp4"_s, m_clip, "video/mp4");
    server.serveFile(u"/media/bad.nut"_s, m_undecodable, "video/x-nut");
    server.route(u"GET"_s, u"/media/missing.mp4"_s, Reply::empty(404));
    server.route(u"GET"_s, u"/media/missing.srt"_s, Reply::empty(404));

    MpvSettings settings;
    settings.audioOutput = audioOutput;
    MpvEngine engine(fixtures::nullOutputs(settings));
    // Connected before open(), because errors raised while the file is loading would otherwise be
    // missed.
    QSignalSpy errors(&engine, &MpvEngine::error);
    MpvEngine::OpenOptions options;
    if (withSubtitle)
        options.subtitleUrl = server.url(u"/media/missing.srt"_s).toString();
    const bool loaded = fixtures::wait(engine.open(server.url(path).toString(), {{"Authorization", "Bearer t0k"}}, options), 20000);
    QCOMPARE(loaded, loads);
    // Polled, since an error may arrive after open() has finished, above all in the rows that
    // load.
    QTRY_VERIFY(!errors.isEmpty());
    // A position past one second shows that playback went on in spite of the error.
    if (plays)
        QTRY_VERIFY(engine.positionSeconds() > 1.0);

    QList<EngineErrorKind> kinds;
    QStringList seen;
    // The signal carries the text first and the module second, the reverse of the order
    // engineErrorKind() takes.
    for (const auto &arguments : errors) {
        const QString text = arguments.at(0).toString();
        const QString module = arguments.at(1).toString();
        seen.append(module + u": "_s + text);
        kinds.append(engineErrorKind(module, text));
    }
    // One failure can raise several errors, so the expected kind has to be among them, not be the
    // sole one. The collected module and text pairs become the failure message.
    QVERIFY2(kinds.contains(kind), qPrintable(seen.join(u" | ")));
    // Only a failing picture is a picture error.
    QCOMPARE(kinds.contains(EngineErrorKind::Picture), kind == EngineErrorKind::Picture);
}

void TestEngineErrors::kinds_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("text");
    QTest::addColumn<EngineErrorKind>("kind");

    // This row and the next have the same wording apart from the codec, so the module is what
    // separates Picture from Sound.
    QTest::newRow("video decoder") << u"vd"_s << u"Failed to initialize a decoder for codec 'hevc'."_s
                                   << EngineErrorKind::Picture;
    QTest::newRow("audio decoder") << u"ad"_s << u"Failed to initialize a decoder for codec 'dts'."_s
                                   << EngineErrorKind::Sound;
    // The module cplayer appears in three rows with three different kinds, so for it the text has
    // to decide.
    QTest::newRow("audio device") << u"cplayer"_s << u"Could not open/initialize audio device -> no sound."_s
                                  << EngineErrorKind::Sound;
    // The address contains both "video" and "audio", yet the kind must be Subtitle: words inside
    // an address may not sway the result.
    QTest::newRow("subtitle file") << u"cplayer"_s
                                   << u"Can not open external file http://127.0.0.1/video/audio.srt."_s
                                   << EngineErrorKind::Subtitle;
    QTest::newRow("video chain") << u"cplayer"_s << u"Error initializing video output."_s
                                 << EngineErrorKind::Picture;
    // Again "video" stands in the address, but a failed transfer stays a Network error.
    QTest::newRow("transfer") << u"stream"_s << u"Failed to open http://127.0.0.1/video.mkv."_s
                              << EngineErrorKind::Network;
    QTest::newRow("connection") << u"ffmpeg"_s << u"tcp: Connection to tcp://127.0.0.1:1 failed"_s
                                << EngineErrorKind::Network;
    // An unrecognised format is neither a transfer nor a decoder failure, so it lands in Other.
    QTest::newRow("file format") << u"file"_s << u"Failed to recognize file format."_s
                                 << EngineErrorKind::Other;
    QTest::newRow("the engine's own") << QString() << u"The player library could not be started."_s
                                      << EngineErrorKind::Other;
}

void TestEngineErrors::kinds()
{
    QFETCH(QString, module);
    QFETCH(QString, text);
    QFETCH(EngineErrorKind, kind);
    QCOMPARE(engineErrorKind(module, text), kind);
}

ORVELO_TEST_MAIN(TestEngineErrors)
#include "test_engine_errors.moc"
