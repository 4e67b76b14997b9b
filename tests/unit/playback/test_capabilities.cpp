// What the device tells the server and libmpv: the capability description
// with and without hardware tables, the audio properties from the player
// settings (also set on a real engine), and language names.
#include "test_program.h"
#include "core/session/player_settings.h"
#include "core/session/prefs.h"
#include "core/style/device_codecs.h"
#include "playback/engine/audio_properties.h"
#include "playback/engine/capabilities.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/panels/language_name.h"
#include "task_wait.h"
#include "core/net/json_body.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The order matters: missing() reports in this order, and keysInOrder() spells out the same
// sequence as JSON text. A codec added to the description has to be added in both places.
const QStringList allVideo{u"h264"_s, u"hevc"_s, u"av1"_s, u"vp9"_s, u"vp8"_s, u"mpeg2video"_s,
                           u"mpeg1video"_s, u"mpeg4"_s, u"vc1"_s, u"wmv3"_s, u"msmpeg4v3"_s,
                           u"msmpeg4v2"_s, u"rv40"_s, u"rv30"_s, u"cavs"_s, u"h263"_s};

// The video codecs the description leaves out, in order.
QStringList missing(const JsonBody &description)
{
    // A codec that is listed but absent from allVideo goes unnoticed here; the full text
    // comparison in keysInOrder() catches that case.
    QStringList listed;
    for (const auto &codec : description["videoCodecs"])
        listed.append(QString::fromStdString(codec.get<std::string>()));
    QStringList result;
    for (const QString &codec : allVideo) {
        if (!listed.contains(codec))
            result.append(codec);
    }
    return result;
}

// Flattens the list of filter nodes into one line that a test row can spell out. A node named
// "lavfi" whose params hold the graph "dynaudnorm" becomes "lavfi=[dynaudnorm]". Nodes are joined
// by commas in list order, and an empty list gives an empty text.
QString afText(const QVariant &af)
{
    QStringList parts;
    for (const QVariant &node : af.toList()) {
        const QVariantMap map = node.toMap();
        parts.append(map.value(u"name"_s).toString() + u"=["_s
                     + map.value(u"params"_s).toMap().value(u"graph"_s).toString() + u']');
    }
    return parts.join(u',');
}

// The night mode graph in the form afText() gives it. The rows put it after the level filter, so
// it also pins the order of the two nodes.
const QString night = u"lavfi=[acompressor=threshold=-24dB:ratio=4:attack=5:release=200:makeup=6dB]"_s;

} // namespace

// Qt Test runs init() and cleanup() around each data row, so every row starts with an empty
// preferences file and no codec tables.
class TestCapabilities : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void description_data();
    void description();
    void keysInOrder();
    void audioProperties_data();
    void audioProperties();
    void propertiesOnRealEngine();
    void languageNames_data();
    void languageNames();

private:
    // Declared before m_prefs, so that even without cleanup() the preferences are destroyed before
    // the directory that holds their file.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Prefs> m_prefs;
};

void TestCapabilities::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_prefs = std::make_unique<Prefs>(m_dir->filePath(u"prefs.ini"_s));
}

void TestCapabilities::cleanup()
{
    // The tables are static and outlive a test. Left in place, the hevc, vp9 and h264 limits of
    // one row would make a later row without tables miss av1.
    DeviceCodecs::setTables();
    // The preferences go first, while the directory of their file still exists.
    m_prefs.reset();
    m_dir.reset();
}

void TestCapabilities::description_data()
{
    QTest::addColumn<QString>("format"); // "" for none
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("without");
    QTest::addColumn<bool>("tables");   // a device with hardware tables (below)
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<int>("maxHeight"); // 0: no transcodeMaxHeight

    // Three kinds of entry: a codec at one bit depth, a plain codec, and h264, which stays listed
    // although it is named here.
    const QStringList some{u"hevc@10"_s, u"vc1"_s, u"h264"_s};
    QTest::newRow("defaults") << QString() << 0 << QStringList() << false << QStringList() << 0;
    // The format played is hevc at 10 bits, which matches the withheld "hevc@10", so hevc drops
    // out together with vc1. The result is hevc, vc1 because missing() follows allVideo.
    QTest::newRow("the failed 10-bit file") << u"hevc@10"_s << 1080 << some << false
                                            << QStringList{u"hevc"_s, u"vc1"_s} << 0;
    // The same withheld set, but the file is plain hevc: "hevc@10" does not apply to it, so hevc
    // stays and vc1 alone is left out.
    QTest::newRow("an 8-bit file of that codec") << u"hevc"_s << 1080 << some << false << QStringList{u"vc1"_s} << 0;
    // Only the plain entry for h264 is ignored. With its depth written out it is withheld like
    // other codecs, as the next row shows by contrast.
    QTest::newRow("h264@10 withheld while started") << u"h264@10"_s << 0 << QStringList{u"h264@10"_s} << false
                                                    << QStringList{u"h264"_s} << 0;
    QTest::newRow("plain h264 never withheld") << u"h264"_s << 0 << QStringList{u"h264"_s} << false
                                               << QStringList() << 0;
    // Height 0 rules nothing out by size, so vp9 stays despite its 1080 limit. Only av1, which has
    // no table entry at all, is missing.
    QTest::newRow("an odd depth part counts as 8") << u"hevc@x"_s << 0 << QStringList() << true
                                                   << QStringList{u"av1"_s} << 1080;
    // The tables: 8-bit hevc up to 2160, vp9 up to 1080, no av1; 10-bit
    // hevc up to 1080; h264 up to 2160 without 60 frames a second.
    QTest::newRow("tables, 4K 8-bit") << u"hevc"_s << 2160 << QStringList() << true
                                      << QStringList{u"av1"_s, u"vp9"_s} << 1080;
    // The file's depth selects the table for hevc: 2160 is over its 10-bit limit of 1080, although
    // the 8-bit limit would allow it. The 8-bit vp9 limit of 1080 rules out vp9 as well.
    QTest::newRow("tables, 4K 10-bit hevc") << u"hevc@10"_s << 2160 << QStringList() << true
                                            << QStringList{u"hevc"_s, u"av1"_s, u"vp9"_s} << 1080;
    // A limit includes its own height: 1080 lines pass the 1080 limits of both 10-bit hevc and
    // vp9.
    QTest::newRow("tables, 1080p 10-bit hevc") << u"hevc@10"_s << 1080 << QStringList() << true
                                               << QStringList{u"av1"_s} << 1080;
}

void TestCapabilities::description()
{
    QFETCH(QString, format);
    QFETCH(int, height);
    QFETCH(QStringList, without);
    QFETCH(bool, tables);
    QFETCH(QStringList, missing);
    QFETCH(int, maxHeight);
    if (tables) {
        DeviceCodecs::setTables({.table8 = DeviceCodecs::Table{{u"hevc"_s, 2160}, {u"vp9"_s, 1080}, {u"h264"_s, 2160}},
                                 .table10 = DeviceCodecs::Table{{u"hevc"_s, 1080}}});
    }
    CapabilityOptions options;
    // Without a format the option stays unset, rather than being set to an empty text.
    if (!format.isEmpty())
        options.format = format;
    options.height = height;
    options.without = QSet<QString>(without.begin(), without.end());
    const JsonBody description = capabilities(options);
    // The leading :: is needed because QFETCH declares a local variable called missing, which
    // hides the function.
    QCOMPARE(::missing(description), missing);
    // Without a cap the key has to be absent altogether; a value of 0 would fail here too.
    QCOMPARE(description.contains("transcodeMaxHeight"), maxHeight > 0);
    if (maxHeight > 0)
        QCOMPARE(description["transcodeMaxHeight"].get<int>(), maxHeight);
    // The free function and the description must agree on the cap, with an empty optional standing
    // for the absent key.
    QCOMPARE(transcodeMaxHeight().value_or(0), maxHeight);
}

void TestCapabilities::keysInOrder()
{
    // The dumped text is compared byte for byte, so the order of the keys and of each list counts,
    // not just their content. No tables are set at this point, which is why no transcodeMaxHeight
    // key appears.
    QCOMPARE(QByteArray::fromStdString(capabilities({.pictureSubtitles = true}).dump()),
             QByteArray(R"({"videoCodecs":["h264","hevc","av1","vp9","vp8","mpeg2video","mpeg1video","mpeg4","vc1",)"
                        R"("wmv3","msmpeg4v3","msmpeg4v2","rv40","rv30","cavs","h263"],"audioCodecs":["aac","mp3",)"
                        R"("mp2","opus","vorbis","flac","alac","ac3","eac3","dts","truehd","pcm_s16le","pcm_s24le",)"
                        R"("pcm_bluray","wmav2"],"containers":["mp4","mkv","ts","avi","flv","ogg","asf","mpeg","wav",)"
                        R"("rm"],"hdr":true,"selectsAudioTrack":true,"levelsVolume":true,"pictureSubtitles":true})"));
    // Uncapped at 2160 lines when the hardware plays H.264 at 2160p60.
    DeviceCodecs::setTables({.table8 = DeviceCodecs::Table{{u"h264"_s, 2160}}, .uhd60 = {u"h264"_s}});
    // The rows of description() have the same 2160 limit for h264 but no uhd60 entry, and get
    // 1080.
    QCOMPARE(capabilities()["transcodeMaxHeight"].get<int>(), 2160);
    // An h264 limit of 0 lines yields no key, not a cap of 0.
    DeviceCodecs::setTables({.table8 = DeviceCodecs::Table{{u"h264"_s, 0}}});
    QVERIFY(!capabilities().contains("transcodeMaxHeight"));
}

void TestCapabilities::audioProperties_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("passthrough"); // stored formats; {"-"}: nothing stored
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("night");
    QTest::addColumn<QString>("filter"); // "" for none
    QTest::addColumn<QStringList>("expected"); // delay, spdif, exclusive, channels, af

    // A marker is needed because "nothing stored" and "an empty list stored" are different inputs;
    // the "passthrough of nothing" row uses the second.
    const QStringList none{u"-"_s};
    const QString level = u"loudnorm=I=-16:TP=-1.5,volume=1.5"_s;
    // With formats to pass through, both the level filter and night mode are left out and the
    // output becomes exclusive. The stored name dtsHd turns into mpv's dts-hd.
    QTest::newRow("passthrough takes over") << u"passthrough"_s << QStringList{u"eac3"_s, u"dtsHd"_s} << 0 << true
                                            << level
                                            << QStringList{u"0.000"_s, u"eac3,dts-hd"_s, u"yes"_s, u"auto-safe"_s, QString()};
    // The delay is stored in milliseconds and handed over in seconds with three decimals: -120
    // becomes -0.120. The level filter comes before the night graph.
    QTest::newRow("surround, filter, night") << u"surround"_s << none << -120 << true << level
                                             << QStringList{u"-0.120"_s, QString(), u"no"_s, u"7.1,5.1,stereo"_s,
                                                            u"lavfi=["_s + level + u"],"_s + night};
    // An empty list leaves nothing to pass through, so the filters apply again, the output is not
    // exclusive and the channels are those of auto.
    QTest::newRow("passthrough of nothing") << u"passthrough"_s << QStringList() << 500 << true << level
                                            << QStringList{u"0.500"_s, QString(), u"no"_s, u"auto-safe"_s,
                                                           u"lavfi=["_s + level + u"],"_s + night};
    QTest::newRow("stereo") << u"stereo"_s << none << 0 << false << QString()
                            << QStringList{u"0.000"_s, QString(), u"no"_s, u"stereo"_s, QString()};
    QTest::newRow("unknown mode is auto") << u"loud"_s << none << 0 << false << u"dynaudnorm"_s
                                          << QStringList{u"0.000"_s, QString(), u"no"_s, u"auto-safe"_s,
                                                         u"lavfi=[dynaudnorm]"_s};
    // What remains after a refusal: the given filter is gone as a whole, while the night graph
    // still goes out.
    const QStringList dropped{u"0.000"_s, QString(), u"no"_s, u"auto-safe"_s, night};
    // The text ends up between the brackets of lavfi=[...], so a "]" would close the graph early
    // and start another node, and a ";" would start another chain. The rest covers unaccepted
    // filters, a trailing space or comma, and quotes. One bad part drops the whole text, even when
    // it begins with an accepted volume.
    for (const QString &bad : {u"amovie=x"_s, u"ladspa=x"_s, u"volume=2],lavfi=[amovie=/etc/passwd"_s,
                               u"x],lavfi=[y"_s, u"volume=2 "_s, u"volume=2;amovie=x"_s, u"loudnorm,"_s,
                               u"alimiter=limit='1'"_s, u"aresample=48000"_s}) {
        QTest::addRow("refused filter %s", qPrintable(bad)) << u"auto"_s << none << 0 << true << bad << dropped;
    }
}

void TestCapabilities::audioProperties()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, passthrough);
    QFETCH(int, delay);
    QFETCH(bool, night);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    m_prefs->setString(u"audio.mode"_s, mode);
    // The key is written for an empty list too, which keeps that case apart from a key that was
    // never set.
    if (passthrough != QStringList{u"-"_s})
        m_prefs->setStringList(u"audio.passthrough"_s, passthrough);
    // Mode and formats are in the preferences before the settings object exists; delay and night
    // mode go through its setters.
    PlayerSettings settings(m_prefs.get());
    settings.setAudioDelayMs(delay);
    settings.setNightMode(night);

    const MpvEngine::Properties properties
        = mpvAudioProperties(settings, filter.isEmpty() ? std::nullopt : std::optional<QString>(filter));
    QStringList names;
    QStringList values;
    // The af value is a list of nodes, which toString() would turn into an empty text, so it takes
    // the detour through afText().
    for (const auto &[name, value] : properties) {
        names.append(name);
        values.append(name == u"af" ? afText(value) : value.toString());
    }
    // Names and values are compared separately, and the expected values are matched by position,
    // so this order is what gives each of them its meaning.
    QCOMPARE(names, (QStringList{u"audio-delay"_s, u"audio-spdif"_s, u"audio-exclusive"_s, u"audio-channels"_s,
                                 u"af"_s}));
    QCOMPARE(values, expected);
}

// libmpv takes the list as it is built: the graphs arrive whole, and the
// delay as a number.
void TestCapabilities::propertiesOnRealEngine()
{
    PlayerSettings settings(m_prefs.get());
    settings.setAudioDelayMs(-120);
    settings.setNightMode(true);
    MpvSettings outputs;
    // mpv's null outputs let a real engine run without a sound device or a window.
    outputs.audioOutput = u"null"_s;
    outputs.videoOutput = u"null"_s;
    MpvEngine engine(outputs);
    // Setting is asynchronous; the wait makes sure the values are in place before they are read
    // back.
    fixtures::wait(engine.setProperties(mpvAudioProperties(settings, u"loudnorm=I=-16,volume=0.5"_s)));
    const auto values = fixtures::wait(engine.readProperties({u"af"_s, u"audio-delay"_s}));
    const QString af = values.value(u"af"_s);
    // The graph contains a comma, which also separates filters in mpv's list. Finding it unbroken
    // shows it was not cut in two there. Substrings are compared because mpv writes the rest of
    // the list in its own form.
    QVERIFY2(af.contains(u"loudnorm=I=-16,volume=0.5"_s) && af.contains(u"acompressor=threshold=-24dB"_s),
             qPrintable(af));
    // One node for the level graph and one for night mode.
    QCOMPARE(af.count(u"lavfi"_s), 2);
    // Compared as a number, so the count of decimals in mpv's text does not matter.
    QCOMPARE(values.value(u"audio-delay"_s).toDouble(), -0.12);
    engine.dispose();
}

void TestCapabilities::languageNames_data()
{
    QTest::addColumn<QString>("code"); // "-" for none
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::newRow("ENG in English") << u"ENG"_s << u"en"_s << u"English"_s;
    // A language's name follows the interface language: Dutch is "Nederlands" here and German is
    // "Duits" in the next row.
    QTest::newRow("dut in Dutch") << u"dut"_s << u"nl"_s << u"Nederlands"_s;
    QTest::newRow("ger in Dutch") << u"ger"_s << u"nl"_s << u"Duits"_s;
    // The interface language has to match exactly to get Dutch names; a regional tag such as nl-BE
    // falls back to English.
    QTest::newRow("jpn in nl-BE is English") << u"jpn"_s << u"nl-BE"_s << u"Japanese"_s;
    // A code without a known name is shown in capitals.
    QTest::newRow("pt") << u"pt"_s << u"en"_s << u"PT"_s;
    QTest::newRow("und") << u"und"_s << u"en"_s << u"—"_s;
    // Unlike ENG, the special case for und holds in lower case alone. In capitals it is treated as
    // a code without a name and comes out as it went in.
    QTest::newRow("UND") << u"UND"_s << u"en"_s << u"UND"_s;
    QTest::newRow("empty") << QString() << u"nl"_s << u"—"_s;
    QTest::newRow("none") << u"-"_s << u"en"_s << u"—"_s;
}

void TestCapabilities::languageNames()
{
    QFETCH(QString, code);
    QFETCH(QString, language);
    QFETCH(QString, name);
    // A text column cannot hold a missing value, so "-" stands for it and is turned into an empty
    // optional here.
    const std::optional<QString> given = code == u"-" ? std::nullopt : std::optional<QString>(code);
    QCOMPARE(languageName(given, language), name);
}

ORVELO_TEST_GUILESS_MAIN(TestCapabilities)
#include "test_capabilities.moc"
