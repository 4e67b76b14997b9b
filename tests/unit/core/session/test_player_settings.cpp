// The device's player settings over a temporary preference file: defaults,
// stored names, the passthrough rules, clamping, the colour, the bad and
// software formats, the hardware re-check and who hears of a change.
#include "test_program.h"
#include "core/session/player_settings.h"
#include "core/session/prefs.h"
#include "core/style/device_codecs.h"
#include "playback/engine/video_engine.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Checks PlayerSettings from two sides: through its getters, and through the raw keys of a Prefs
// store over an ini file in a temporary directory. Before each test function and each data row
// init supplies an empty store, and cleanup then restores the process-wide codec tables and
// VideoEngine::decoding that a test may have changed. Tests of a restart go through reopen, which
// swaps in a new store over the same file and builds settings on it; the others build settings
// straight on m_prefs. Values a setter would not produce are written to the store directly.
class TestPlayerSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void freshDefaults();
    void storedNames();
    void unknownNamesReadAsDefault_data();
    void unknownNamesReadAsDefault();
    void passthrough_data();
    void passthrough();
    void setPassthrough_data();
    void setPassthrough();
    void delayClampedBySetterOnly();
    void colourSurvivesReopening();
    void badAndSoftwareFormats();
    void recheckAgainstHardwareTables();
    void decodingPutInForce();
    void everySetterButFullscreenNotifies();

private:
    // Destroys the store that earlier settings were given, so after this call a test reads through
    // the returned object or through the new m_prefs.
    std::unique_ptr<PlayerSettings> reopen();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Prefs> m_prefs;
};

// QtTest calls this before every data row as well, so a value stored by one row is never seen by
// the next.
void TestPlayerSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_prefs = std::make_unique<Prefs>(m_dir->filePath(u"prefs.ini"_s));
}

void TestPlayerSettings::cleanup()
{
    // The codec tables and the decoding choice are static and outlive the settings. Left as a test
    // set them they would reach the next one: freshDefaults, for instance, expects no detected
    // passthrough formats.
    DeviceCodecs::setTables();
    VideoEngine::decoding = VideoDecoding::Direct;
    // The store goes before the directory, because its file lives there and QTemporaryDir deletes
    // the directory when destroyed.
    m_prefs.reset();
    m_dir.reset();
}

// A new store over the same file, as after a restart.
std::unique_ptr<PlayerSettings> TestPlayerSettings::reopen()
{
    // The new store is opened while the old one is still alive, since the assignment destroys the
    // old one last.
    m_prefs = std::make_unique<Prefs>(m_dir->filePath(u"prefs.ini"_s));
    return std::make_unique<PlayerSettings>(m_prefs.get());
}

void TestPlayerSettings::freshDefaults()
{
    const PlayerSettings s(m_prefs.get());
    QCOMPARE(s.videoDecoding(), VideoDecoding::Direct);
    QCOMPARE(s.audioMode(), AudioMode::Auto);
    QCOMPARE(s.audioOutput(), AudioOutput::Hdmi);
    // The order matters as well as the content: setPassthrough appends to this list when nothing
    // is stored yet.
    QCOMPARE(s.passthrough(), (QList<Bitstream>{Bitstream::Ac3, Bitstream::Eac3, Bitstream::Dts}));
    // No tables are set here, so nothing was detected at all. That is a different state from a
    // device that reports a list with nothing usable in it.
    QCOMPARE(s.detectedPassthrough().has_value(), false);
    QCOMPARE(s.audioDelayMs(), 0);
    QCOMPARE(s.nightMode(), false);
    QCOMPARE(s.subtitleSize(), SubtitleSize::Medium);
    // The scale is derived from the size and has no setter in use here: Medium gives 1.0,
    // ExtraLarge gives 1.55 in storedNames.
    QCOMPARE(s.subtitleScale(), 1.0);
    QCOMPARE(s.subtitleColor(), QColor(255, 255, 255, 255));
    QCOMPARE(s.subtitlePosition(), SubtitlePosition::Bottom);
    QCOMPARE(s.subtitleBackground(), false);
    QCOMPARE(s.playerFullscreen(), true);
    QCOMPARE(s.autoUpdate(), true);
    QVERIFY(s.badCodecs().isEmpty());
    QVERIFY(s.softwareCodecs().isEmpty());
    QVERIFY(!m_prefs->contains(u"video.badCodecs"_s)); // reading writes nothing
}

// Each choice is stored under its key by the value's exact name, and read
// back after a restart.
void TestPlayerSettings::storedNames()
{
    {
        // The inner scope ends these settings before reopen destroys the store they were
        // constructed with.
        PlayerSettings s(m_prefs.get());
        s.setVideoDecoding(VideoDecoding::Compatible);
        s.setAudioMode(AudioMode::Passthrough);
        s.setAudioOutput(AudioOutput::Device);
        s.setSubtitleSize(SubtitleSize::ExtraLarge);
        s.setSubtitlePosition(SubtitlePosition::Top);
        s.setNightMode(true);
        s.setSubtitleBackground(true);
        s.setPlayerFullscreen(false);
        s.setAutoUpdate(false);
        // Nothing is stored yet, so the format is added to the defaults and the whole list is
        // written: ac3, eac3, dts and then dtsHd. The output is Device by now, which starts from
        // the same three formats as Hdmi.
        s.setPassthrough(Bitstream::DtsHd, true);
    }
    QCOMPARE(m_prefs->string(u"video.decoding"_s), u"compatible"_s);
    QCOMPARE(m_prefs->string(u"audio.mode"_s), u"passthrough"_s);
    QCOMPARE(m_prefs->string(u"audio.output"_s), u"device"_s);
    QCOMPARE(m_prefs->string(u"subs.size"_s), u"extraLarge"_s);
    QCOMPARE(m_prefs->string(u"subs.position"_s), u"top"_s);
    QCOMPARE(m_prefs->stringList(u"audio.passthrough"_s), (QStringList{u"ac3"_s, u"eac3"_s, u"dts"_s, u"dtsHd"_s}));

    const auto s = reopen();
    QCOMPARE(s->videoDecoding(), VideoDecoding::Compatible);
    QCOMPARE(s->audioMode(), AudioMode::Passthrough);
    QCOMPARE(s->audioOutput(), AudioOutput::Device);
    QCOMPARE(s->subtitleSize(), SubtitleSize::ExtraLarge);
    QCOMPARE(s->subtitleScale(), 1.55);
    QCOMPARE(s->subtitlePosition(), SubtitlePosition::Top);
    QCOMPARE(s->nightMode(), true);
    QCOMPARE(s->subtitleBackground(), true);
    QCOMPARE(s->playerFullscreen(), false);
    QCOMPARE(s->autoUpdate(), false);
    QCOMPARE(s->passthrough().last(), Bitstream::DtsHd);
}

// Each row stores one name that no value has. Matching is by exact case, so the capitalised
// "Stereo" falls back to Auto like any other unknown name.
void TestPlayerSettings::unknownNamesReadAsDefault_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::newRow("mode") << u"audio.mode"_s << u"loud"_s;
    QTest::newRow("mode in capitals") << u"audio.mode"_s << u"Stereo"_s;
    QTest::newRow("output") << u"audio.output"_s << u"optical"_s;
    QTest::newRow("size") << u"subs.size"_s << u"huge"_s;
    QTest::newRow("position") << u"subs.position"_s << u"middle"_s;
    QTest::newRow("decoding") << u"video.decoding"_s << u"gpu"_s;
}

// There is no column for an expected value because every row expects all five defaults: a bad name
// in one key must neither fail the others nor change them.
void TestPlayerSettings::unknownNamesReadAsDefault()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    m_prefs->setString(key, stored);
    const PlayerSettings s(m_prefs.get());
    QCOMPARE(s.audioMode(), AudioMode::Auto);
    QCOMPARE(s.audioOutput(), AudioOutput::Hdmi);
    QCOMPARE(s.subtitleSize(), SubtitleSize::Medium);
    QCOMPARE(s.subtitlePosition(), SubtitlePosition::Bottom);
    QCOMPARE(s.videoDecoding(), VideoDecoding::Direct);
}

// The rows show the precedence. A stored list wins, even an empty one; without one the device's
// report counts; without anything usable there, the defaults of the output apply. Over spdif only
// ac3 and dts are left of whatever was chosen.
void TestPlayerSettings::passthrough_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("stored");   // {"-"}: nothing stored
    QTest::addColumn<QStringList>("detected"); // {"-"}: the device reports nothing
    QTest::addColumn<QStringList>("expected");

    // A marker is needed because an empty list is a value of its own here: it means that the user
    // has switched every format off.
    const QStringList none{u"-"_s};
    QTest::newRow("spdif, nothing stored") << u"spdif"_s << none << none << QStringList{u"ac3"_s, u"dts"_s};
    // Neither stored format goes over spdif, so the result is empty. The filter does not bring the
    // defaults back.
    QTest::newRow("spdif, eac3 and trueHd stored") << u"spdif"_s << QStringList{u"eac3"_s, u"trueHd"_s} << none
                                                   << QStringList();
    QTest::newRow("stored empty, hdmi") << u"hdmi"_s << QStringList() << QStringList{u"ac3"_s} << QStringList();
    QTest::newRow("stored empty, spdif") << u"spdif"_s << QStringList() << none << QStringList();
    // The stored order is kept and a repeated name counts once: trueHd, bogus, ac3, trueHd becomes
    // trueHd, ac3.
    QTest::newRow("stored order, unknown dropped")
        << u"hdmi"_s << QStringList{u"trueHd"_s, u"bogus"_s, u"ac3"_s, u"trueHd"_s} << none
        << QStringList{u"trueHd"_s, u"ac3"_s};
    // The device uses its own spellings, so "truehd" has to be translated to the stored name
    // "trueHd", while "mlp" yields nothing. The result has eac3 first although the plain "eac3" is
    // reported last.
    QTest::newRow("what the device reports") << u"hdmi"_s << none
                                             << QStringList{u"eac3-joc"_s, u"truehd"_s, u"mlp"_s, u"eac3"_s}
                                             << QStringList{u"eac3"_s, u"trueHd"_s};
    // A report without a single known format is treated like no report, so the three hdmi defaults
    // come back instead of an empty list.
    QTest::newRow("device reports nothing usable") << u"hdmi"_s << none << QStringList{u"mlp"_s}
                                                   << QStringList{u"ac3"_s, u"eac3"_s, u"dts"_s};
    QTest::newRow("device's dtshd over spdif") << u"spdif"_s << none << QStringList{u"dtshd"_s, u"dts"_s}
                                               << QStringList{u"dts"_s};
}

void TestPlayerSettings::passthrough()
{
    QFETCH(QString, output);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, detected);
    QFETCH(QStringList, expected);
    const QStringList none{u"-"_s};
    m_prefs->setString(u"audio.output"_s, output);
    // With the marker the key stays absent; writing it would turn "nothing stored" into a stored
    // list of one unknown name.
    if (stored != none)
        m_prefs->setStringList(u"audio.passthrough"_s, stored);
    // Set before the settings are constructed, and undone by cleanup. Only the passthrough part is
    // given; the decoder tables keep their default.
    if (detected != none)
        DeviceCodecs::setTables({.passthrough = detected});
    const auto s = reopen(); // the empty list read back from the file too
    QStringList names;
    for (Bitstream format : s->passthrough())
        names.append(Player::bitstreamName(format));
    QCOMPARE(names, expected);
}

// Switching a format edits the full stored list, or the defaults of the output if there is none,
// and writes the result back. The spdif filter belongs to reading and takes nothing out of what is
// stored.
void TestPlayerSettings::setPassthrough_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("stored"); // {"-"}: nothing stored
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("expected"); // what is stored afterwards

    const QStringList none{u"-"_s};
    QTest::newRow("trueHd on a fresh store") << u"hdmi"_s << none << u"trueHd"_s << true
                                             << QStringList{u"ac3"_s, u"eac3"_s, u"dts"_s, u"trueHd"_s};
    // The start is the spdif default of ac3 and dts. The added eac3 is stored at the end, even
    // though the getter would leave it out for as long as the output is spdif.
    QTest::newRow("from spdif's defaults") << u"spdif"_s << none << u"eac3"_s << true
                                           << QStringList{u"ac3"_s, u"dts"_s, u"eac3"_s};
    // Switching on a format that is present neither repeats it nor moves it to the end.
    QTest::newRow("already there") << u"hdmi"_s << QStringList{u"dts"_s, u"ac3"_s} << u"ac3"_s << true
                                   << QStringList{u"dts"_s, u"ac3"_s};
    QTest::newRow("removed") << u"hdmi"_s << QStringList{u"dts"_s, u"ac3"_s} << u"dts"_s << false
                             << QStringList{u"ac3"_s};
    QTest::newRow("unknown stored name dropped") << u"hdmi"_s << QStringList{u"bogus"_s, u"dts"_s} << u"eac3"_s
                                                 << true << QStringList{u"dts"_s, u"eac3"_s};
    // trueHd cannot be read back over spdif but stays in the list, so it counts again once the
    // output is hdmi.
    QTest::newRow("stored beyond spdif kept") << u"spdif"_s << QStringList{u"trueHd"_s} << u"ac3"_s << true
                                              << QStringList{u"trueHd"_s, u"ac3"_s};
}

void TestPlayerSettings::setPassthrough()
{
    QFETCH(QString, output);
    QFETCH(QStringList, stored);
    QFETCH(QString, format);
    QFETCH(bool, on);
    QFETCH(QStringList, expected);
    m_prefs->setString(u"audio.output"_s, output);
    if (stored != QStringList{u"-"_s})
        m_prefs->setStringList(u"audio.passthrough"_s, stored);
    PlayerSettings s(m_prefs.get());
    QSignalSpy changed(&s, &PlayerSettings::changed);
    // The optional is dereferenced unchecked, so the "format" column may only hold names that
    // bitstreamFromName knows.
    s.setPassthrough(*Player::bitstreamFromName(format), on);
    // One signal also in the "already there" row, where the list written equals the list stored.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_prefs->stringList(u"audio.passthrough"_s), expected);
}

// The setter limits the delay to between -500 and 500 ms: 800 is stored as 500 and -501 as -500.
// The getter returns what is stored, so a 900 written past the setter is read as 900.
void TestPlayerSettings::delayClampedBySetterOnly()
{
    PlayerSettings s(m_prefs.get());
    s.setAudioDelayMs(800);
    QCOMPARE(m_prefs->integer(u"audio.delayMs"_s), 500);
    s.setAudioDelayMs(-501);
    QCOMPARE(m_prefs->integer(u"audio.delayMs"_s), -500);
    s.setAudioDelayMs(-120);
    QCOMPARE(s.audioDelayMs(), -120);
    m_prefs->setInteger(u"audio.delayMs"_s, 900);
    QCOMPARE(s.audioDelayMs(), 900);
}

void TestPlayerSettings::colourSurvivesReopening()
{
    auto s = std::make_unique<PlayerSettings>(m_prefs.get());
    s->setSubtitleColor(QColor(255, 255, 255, 255));
    // The colour is stored as an unsigned 32-bit ARGB number. Opaque white is 4294967295, which
    // does not fit a signed 32-bit integer, so the key has to be written and read as a wider type.
    QCOMPARE(m_prefs->integer(u"subs.color"_s), 0xFFFFFFFFLL);
    s = reopen();
    QCOMPARE(s->subtitleColor().rgba(), 0xFFFFFFFFu);

    s->setSubtitleColor(QColor(0x12, 0x34, 0x56, 0x80));
    // QColor takes red, green, blue, alpha, while the number has alpha on top: alpha 0x80 followed
    // by 12, 34, 56 gives 0x80123456.
    QCOMPARE(m_prefs->integer(u"subs.color"_s), 0x80123456LL);
    s = reopen();
    QCOMPARE(s->subtitleColor(), QColor(0x12, 0x34, 0x56, 0x80));
}

// Entries are a format name, optionally with "@" and a bit depth. A plain h264 is a special case:
// it can be written, but the getter leaves it out.
void TestPlayerSettings::badAndSoftwareFormats()
{
    PlayerSettings s(m_prefs.get());
    s.rememberBadCodec(u"h264"_s);
    QCOMPARE(m_prefs->stringList(u"video.badCodecs"_s), QStringList{u"h264"_s});
    QVERIFY(s.badCodecs().isEmpty());
    // Each call adds to what the getter returns and writes that back. The hidden h264 is therefore
    // gone from the file after this call, while h264@10 is an entry of its own and stays.
    s.rememberBadCodec(u"vc1"_s);
    s.rememberBadCodec(u"hevc@10"_s);
    s.rememberBadCodec(u"h264@10"_s);
    // Written sorted; the plain h264 dropped on the way as the getter does.
    QCOMPARE(m_prefs->stringList(u"video.badCodecs"_s), (QStringList{u"h264@10"_s, u"hevc@10"_s, u"vc1"_s}));
    QCOMPARE(s.badCodecs(), (QSet<QString>{u"h264@10"_s, u"hevc@10"_s, u"vc1"_s}));

    // Takes no format and records h264. The second call must not add a second entry.
    s.rememberSoftwareCodec();
    s.rememberSoftwareCodec();
    QCOMPARE(m_prefs->stringList(u"video.softwareCodecs"_s), QStringList{u"h264"_s});
    QCOMPARE(s.softwareCodecs(), QSet<QString>{u"h264"_s});

    // Both keys are removed, not written as empty lists, so the store is back to what a fresh one
    // holds.
    s.clearBadCodecs();
    QVERIFY(!m_prefs->contains(u"video.badCodecs"_s));
    QVERIFY(!m_prefs->contains(u"video.softwareCodecs"_s));
}

// Constructing the settings runs the check, which is why the results of reopen are dropped here.
// The check strikes out formats that the hardware tables list after all.
void TestPlayerSettings::recheckAgainstHardwareTables()
{
    // With the tables below: vc1 is in the 8-bit table and goes, hevc@10 is in the 10-bit table
    // and goes, av1 is in neither and stays. vp9@10 stays because vp9 is listed for 8 bits only.
    // mpeg4@x, whose suffix is no number, goes too.
    m_prefs->setStringList(u"video.badCodecs"_s, {u"vc1"_s, u"hevc@10"_s, u"av1"_s, u"vp9@10"_s, u"mpeg4@x"_s});
    // Without tables nothing is checked.
    reopen();
    // The mark must stay unset, or the check would not run later when there are tables.
    QVERIFY(!m_prefs->contains(u"video.badCodecs.hwChecked2"_s));

    DeviceCodecs::setTables({.table8 = DeviceCodecs::Table{{u"vc1"_s, 1080}, {u"vp9"_s, 2160}, {u"mpeg4"_s, 576}},
                             .table10 = DeviceCodecs::Table{{u"hevc"_s, 2160}}});
    reopen();
    QCOMPARE(m_prefs->stringList(u"video.badCodecs"_s), (QStringList{u"av1"_s, u"vp9@10"_s}));
    QCOMPARE(m_prefs->boolean(u"video.badCodecs.hwChecked2"_s), true);

    // Once only.
    m_prefs->setStringList(u"video.badCodecs"_s, {u"vc1"_s});
    // The tables still list vc1, but the mark is set, so an entry added after the check survives
    // further restarts.
    reopen();
    QCOMPARE(m_prefs->stringList(u"video.badCodecs"_s), QStringList{u"vc1"_s});
}

void TestPlayerSettings::decodingPutInForce()
{
    m_prefs->setString(u"video.decoding"_s, u"software"_s);
    // Constructing the settings is enough to put the stored choice in force; no getter or setter
    // has been called at this point.
    PlayerSettings s(m_prefs.get());
    QCOMPARE(VideoEngine::decoding, VideoDecoding::Software);
    s.setVideoDecoding(VideoDecoding::Compatible);
    QCOMPARE(VideoEngine::decoding, VideoDecoding::Compatible);
    QCOMPARE(Video::decodingInForce, VideoDecoding::Compatible);
}

// Apart from the two that remember a format and the one that clears them, each call sets what a
// fresh store already reads as. The signal thus follows from the call and does not depend on a
// changed value.
void TestPlayerSettings::everySetterButFullscreenNotifies()
{
    PlayerSettings s(m_prefs.get());
    QSignalSpy changed(&s, &PlayerSettings::changed);
    const QList<std::function<void()>> setters{
        [&] { s.setVideoDecoding(VideoDecoding::Direct); },
        [&] { s.setAudioMode(AudioMode::Auto); },
        [&] { s.setAudioOutput(AudioOutput::Hdmi); },
        [&] { s.setAudioDelayMs(0); },
        [&] { s.setNightMode(false); },
        [&] { s.setSubtitleSize(SubtitleSize::Medium); },
        [&] { s.setSubtitleColor(Qt::white); },
        [&] { s.setSubtitlePosition(SubtitlePosition::Bottom); },
        [&] { s.setSubtitleBackground(false); },
        [&] { s.setAutoUpdate(true); },
        [&] { s.setPassthrough(Bitstream::Ac3, true); },
        [&] { s.rememberBadCodec(u"vc1"_s); },
        [&] { s.rememberSoftwareCodec(); },
        [&] { s.clearBadCodecs(); },
    };
    for (qsizetype i = 0; i < setters.size(); ++i) {
        setters[i]();
        // The count is compared after every single call, so a setter that stays silent and one
        // that signals twice are both caught at their own index.
        QCOMPARE(changed.size(), i + 1);
    }
    // The value is stored and read back, but the count stays at the 14 signals of the list.
    s.setPlayerFullscreen(false);
    QCOMPARE(changed.size(), setters.size());
    QCOMPARE(s.playerFullscreen(), false);
}

ORVELO_TEST_GUILESS_MAIN(TestPlayerSettings)
#include "test_player_settings.moc"
