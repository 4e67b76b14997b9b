// The statistics panel: its number formats and reasons, the sections it
// builds from a stream, a file and the server's answer, the copied text,
// the bit-rate history and graph, and its polling against the fake server.
#include "test_program.h"
#include "answer_watch.h"
#include "core/session/clock.h"
#include "core/style/device_codecs.h"
#include "l10n/l.h"
#include "l10n/l_en.h"
#include "l10n/l_nl.h"
#include "playback/engine/channel_layout.h"
#include "playback/stats/nerd_stats.h"
#include "playback/stats/nerd_stats_state.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QtTest>

using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;
namespace NS = NerdStats;

namespace {

// Tests the panel in two layers: the NerdStats functions get hand-made inputs and have their exact
// texts compared, then NerdStatsState polls a fake server through a signed-in session. file() and
// stream() build complete default objects from JSON, so a test passes just the keys in which it
// differs, and row() finds a result by its label. The decoder tables and the polling interval are
// static state shared by the tests: cleanup() resets the tables, while each polling test sets the
// interval before it makes a panel.
PlayableFile file(const QJsonObject &extra = {})
{
    // Size and duration fix the source bit rate that directPlay() expects: 125,000,000 bytes × 8 /
    // 100 s = 10 Mbps.
    QJsonObject object{{u"id"_s, u"f1"_s},
                       {u"duration"_s, 100},
                       {u"height"_s, 1080},
                       {u"width"_s, 1920},
                       {u"videoCodec"_s, u"hevc"_s},
                       {u"container"_s, u"mkv"_s},
                       {u"size"_s, 125'000'000},
                       {u"audio"_s, QJsonArray{QJsonObject{{u"index"_s, 1}, {u"codec"_s, u"eac3"_s},
                                                           {u"channels"_s, 6}, {u"language"_s, u"nl"_s}},
                                               QJsonObject{{u"index"_s, 2}, {u"codec"_s, u"aac"_s}}}},
                       {u"subtitles"_s, QJsonArray{QJsonObject{{u"key"_s, u"s1"_s}, {u"codec"_s, u"subrip"_s},
                                                               {u"language"_s, u"en"_s}}}}};
    // insert() replaces a key that is already there, so the extra values win over the defaults.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return PlayableFile::fromJson(object);
}

// Audio index 1 and subtitle key "s1" refer to entries that file() defines, so the default stream
// and file fit together. A test breaks the link by overriding one of them, as transcodeThrottled()
// does with audio index 7.
StreamStart stream(const QString &method, const QJsonObject &extra = {})
{
    QJsonObject object{{u"method"_s, method}, {u"url"_s, u"/stream/x"_s}, {u"fileId"_s, u"f1"_s},
                       {u"sessionId"_s, u"s1"_s}, {u"audioIndex"_s, 1}, {u"subtitleKey"_s, u"s1"_s}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return StreamStart::fromJson(object);
}

// Returns the first row with this label in section order, or null when there is none. The pointer
// leads into the given list and is valid just as long as that list lives unchanged. Labels are
// translated, so the caller must use the language the sections were built in.
const NS::Row *row(const QList<NS::Section> &sections, const QString &label)
{
    for (const NS::Section &section : sections) {
        for (const NS::Row &r : section.rows) {
            if (r.label == label)
                return &r;
        }
    }
    return nullptr;
}

// Keys are libmpv property names and all values are text, so parsing the numbers, and coping with
// unusable ones, is left to the code under test.
NS::Sample sample(QMap<QString, QString> values)
{
    return NS::Sample{std::move(values)};
}

} // namespace

class TestNerdStats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void bitrates_data();
    void bitrates();
    void readings_data();
    void readings();
    void reasons_data();
    void reasons();
    void videoReason_data();
    void videoReason();

    void directPlay();
    void transcodeThrottled();
    void serverSection();
    void copiedText();

    void history();
    void graph_data();
    void graph();

    void pollingOneAtATime();
    void failureKeepsTheLastAnswer();
    void sessionIdIsQueryEncoded_data();
    void sessionIdIsQueryEncoded();
    void copyMarksAndClears();
};

// Runs after every test and every data row. Without it the tables set by videoReason() would stay
// in the process and change the texts of later rows that count on the default.
void TestNerdStats::cleanup()
{
    DeviceCodecs::setTables();
}

// --- formats ----------------------------------------------------------------

void TestNerdStats::bitrates_data()
{
    QTest::addColumn<double>("bits");
    QTest::addColumn<QString>("text");
    // The unit is chosen from the raw value, before rounding: 999.999 kbps rounds to 1000 but
    // stays in kbps.
    QTest::newRow("just under a megabit") << 999'999.0 << u"1000 kbps"_s;
    QTest::newRow("one megabit") << 1'000'000.0 << u"1.0 Mbps"_s;
    // The same holds for the decimals: 9.96 is under ten, so it keeps one decimal and shows as
    // 10.0, while exactly ten shows none.
    QTest::newRow("just under ten") << 9'960'000.0 << u"10.0 Mbps"_s;
    QTest::newRow("ten") << 10'000'000.0 << u"10 Mbps"_s;
    QTest::newRow("small") << 1'499.0 << u"1 kbps"_s;
}

void TestNerdStats::bitrates()
{
    QFETCH(double, bits);
    QFETCH(QString, text);
    QCOMPARE(NS::mbps(bits), text);
}

void TestNerdStats::readings_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    // 23.976 is shown as a whole number, while 5.5 in the next row keeps its decimal.
    QTest::newRow("23.976 fps") << u"fps:23.976"_s << u"24"_s;
    QTest::newRow("5.5 fps") << u"fps:5.5"_s << u"5.5"_s;
    // 1/200 is 0.50 % with two decimals, 3/200 is 1.5 % with one: a small share gets the finer
    // step.
    QTest::newRow("1 of 200") << u"dropped:1/200"_s << u"1 of 200 (0.50%)"_s;
    QTest::newRow("3 of 200") << u"dropped:3/200"_s << u"3 of 200 (1.5%)"_s;
    // No frames yet must not lead to a division by zero; the share is then shown as zero.
    QTest::newRow("no frames") << u"dropped:0/0"_s << u"0 of 0 (0.00%)"_s;
    QTest::newRow("3 channels") << u"channels:3"_s << u"3ch"_s;
    QTest::newRow("6 channels") << u"channels:6"_s << u"5.1"_s;
    // Known codecs get their display name from a table; an unknown one, as in the next row, is put
    // in capitals.
    QTest::newRow("codec table") << u"codec:HDMV_PGS_SUBTITLE"_s << u"PGS"_s;
    QTest::newRow("codec unknown") << u"codec:prores"_s << u"PRORES"_s;
    QTest::newRow("codec none") << u"codec:"_s << u"\u2014"_s;
}

void TestNerdStats::readings()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    // The part before the first colon picks the function to call, so one table can serve four
    // formatters.
    const QString what = kind.section(u':', 0, 0);
    // Everything after the first colon. It may be empty, as in "codec:", and is then handed to
    // NS::codec() as no value, which gives the dash.
    const QString value = kind.section(u':', 1);
    QString shown;
    if (what == "fps"_L1)
        shown = NS::frameRate(value.toDouble());
    else if (what == "dropped"_L1)
        shown = NS::droppedText(LEn::instance(), value.section(u'/', 0, 0).toInt(), value.section(u'/', 1).toInt());
    else if (what == "channels"_L1)
        shown = channelLayout(value.toInt());
    else
        shown = NS::codec(value.isEmpty() ? std::nullopt : std::optional(value));
    QCOMPARE(shown, text);
}

void TestNerdStats::reasons_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("nl");
    // The part after the colon is a parameter that is put into the sentence, here 8 in "max 8
    // Mbit/s".
    QTest::newRow("bitrate") << u"bitrate:8"_s << u"max 8 Mbit/s for this connection"_s
                             << u"max 8 Mbit/s voor deze verbinding"_s;
    // A code the panel does not know is shown unchanged in both languages, including all that
    // follows its first colon, as the next row checks.
    QTest::newRow("unknown") << u"something_else"_s << u"something_else"_s << u"something_else"_s;
    QTest::newRow("unknown with value") << u"odd:1:2"_s << u"odd:1:2"_s << u"odd:1:2"_s;
    QTest::newRow("device limit") << u"device_limit:720p"_s << u"made 720p for this device's decoder"_s
                                  << u"720p gemaakt voor de decoder van dit apparaat"_s;
    QTest::newRow("container") << u"container"_s << u"container repackaged"_s << u"container omgepakt"_s;
    // With no decoder tables set, the codec reason stays the general sentence; videoReason()
    // covers the more precise ones.
    QTest::newRow("no tables") << u"video_codec:hevc"_s << u"video hevc not supported here"_s
                               << u"video hevc wordt hier niet ondersteund"_s;
}

void TestNerdStats::reasons()
{
    QFETCH(QString, reason);
    QFETCH(QString, en);
    QFETCH(QString, nl);
    // Both languages get the same code and file, so a translation missing on one side shows up
    // here.
    QCOMPARE(NS::reason(LEn::instance(), reason, file(), false), en);
    QCOMPARE(NS::reason(LNl::instance(), reason, file(), false), nl);
}

void TestNerdStats::videoReason_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("badCodec");
    QTest::addColumn<QString>("text");
    // The decoder table: 8-bit HEVC up to 720 lines, 10-bit up to 2160.
    QTest::newRow("too tall for the decoder") << 8 << false << u"no hardware decoder for HEVC on this device"_s;
    // The 10-bit table reaches 2160 lines and the file has 1080, so the decoder can do it and the
    // reason has to come from earlier trouble, here with the whole codec.
    QTest::newRow("decodes, marked bad")
        << 10 << true << u"HEVC 10-bit did not play well here before (Settings \u2192 Video)"_s;
    QTest::newRow("decodes, stuttered")
        << 10 << false << u"HEVC 10-bit at this size and speed stuttered here, so only this video is converted"_s;
}

// The file is 1080 lines high. At 8 bits that exceeds the table's 720, so no decoder fits; at 10
// bits it is within 2160, and badCodec then chooses between the two other sentences.
void TestNerdStats::videoReason()
{
    QFETCH(int, depth);
    QFETCH(bool, badCodec);
    QFETCH(QString, text);
    DeviceCodecs::Tables tables;
    tables.table8 = DeviceCodecs::Table{{u"hevc"_s, 720}};
    tables.table10 = DeviceCodecs::Table{{u"hevc"_s, 2160}};
    // Must come before the call below, which finds the tables through this static state and not
    // through an argument.
    DeviceCodecs::setTables(tables);
    const PlayableFile f = file({{u"bitDepth"_s, depth}});
    QCOMPARE(NS::videoReason(LEn::instance(), u"hevc"_s, f, badCodec), text);
}

// --- sections -----------------------------------------------------------------

void TestNerdStats::directPlay()
{
    NS::Inputs in;
    in.stream = stream(u"DirectPlay"_s);
    in.file = file({{u"bitDepth"_s, 10}, {u"dynamicRange"_s, u"HDR"_s}});
    in.screen = QSize(1920, 1080);
    // The server answers with a stream object even for a direct stream.
    in.server = QJsonObject{{u"stream"_s, QJsonObject{{u"videoOut"_s, u"libx264"_s}, {u"levelling"_s, u"dynamic"_s},
                                                       {u"state"_s, u"throttled"_s}, {u"speed"_s, 2}}}};
    // No dropped or total frame count is given, nor a network speed, so the panel's fallbacks for
    // those are tested along with the values that are present.
    in.last = sample({{u"video-params/w"_s, u"1920"_s}, {u"video-params/h"_s, u"1080"_s},
                      {u"estimated-vf-fps"_s, u"23.976"_s}, {u"hwdec-current"_s, u"vaapi"_s},
                      {u"demuxer-cache-duration"_s, u"12.34"_s}, {u"video-bitrate"_s, u"8000000"_s}});
    const QList<NS::Section> sections = NS::sections(LEn::instance(), in);
    // Three sections, not four: the answer has a stream object but no server object.
    QCOMPARE(sections.size(), 3);
    QCOMPARE(row(sections, u"Mode"_s)->value, u"Direct play"_s);
    QCOMPARE(row(sections, u"Mode"_s)->note, QString());
    QCOMPARE(row(sections, u"Video"_s)->value, u"HEVC 10-bit 1920\u00D71080 HDR \u2192 original"_s);
    QCOMPARE(row(sections, u"Audio"_s)->value, u"E-AC-3 5.1 (nl) \u2192 original"_s);
    // Taken from the server's stream object even in direct play. The encoder, state and speed in
    // that same object must leave no trace: Video says "original", the buffer note is empty and
    // there is no encode row.
    QCOMPARE(row(sections, u"Volume levelling"_s)->value, u"evened out while playing"_s);
    QCOMPARE(row(sections, u"Subtitles"_s)->value, u"en \u00B7 SRT \u00B7 shown by the player"_s);
    QCOMPARE(row(sections, u"Container"_s)->value, u"MKV \u2192 original file"_s);
    QCOMPARE(row(sections, u"Resolution"_s)->value, u"1920\u00D71080 @ 24 fps"_s);
    QCOMPARE(row(sections, u"Resolution"_s)->note, u"screen area 1920\u00D71080 \u00B7 hardware decoding (vaapi)"_s);
    QCOMPARE(row(sections, u"Dropped frames"_s)->value, u"0 of 0 (0.00%)"_s);
    // The current rate from the player, then the rate of the source: 125 MB over 100 s.
    QCOMPARE(row(sections, u"Bitrate"_s)->value, u"8.0 Mbps / 10 Mbps"_s);
    QCOMPARE(row(sections, u"Buffer health"_s)->value, u"12.3 s"_s);
    QCOMPARE(row(sections, u"Buffer health"_s)->note, QString());
    // row() returns null here, which proves that the row is left out and not merely blank.
    QVERIFY(!row(sections, u"Encode speed"_s));
    // The two dashes stand for the network speed and the latency, both absent from the inputs.
    QCOMPARE(row(sections, u"Network"_s)->value, u"\u2014 \u00B7 \u2014"_s);
}

void TestNerdStats::transcodeThrottled()
{
    NS::Inputs in;
    // Two reasons, to see them joined in one note, and an audio index that file() does not have.
    in.stream = stream(u"Transcode"_s, {{u"reasons"_s, QJsonArray{u"bitrate:8"_s, u"container"_s}},
                                        {u"subtitleBurned"_s, true}, {u"audioIndex"_s, 7}});
    in.file = file();
    // Together with readySeconds 100.4 below this gives 60.4 s ahead, shown as 60 s.
    in.position = 40;
    in.latencyMs = 12.5;
    in.server = QJsonObject{{u"stream"_s, QJsonObject{{u"videoOut"_s, u"h264_nvenc"_s}, {u"targetHeight"_s, 720},
                                                       {u"targetBitrate"_s, 4'000'000}, {u"toneMap"_s, true},
                                                       {u"audioOut"_s, u"aac"_s}, {u"audioChannels"_s, 6.7},
                                                       {u"audioBitrate"_s, 256'000}, {u"readySeconds"_s, 100.4},
                                                       {u"state"_s, u"throttled"_s}, {u"speed"_s, 2.5},
                                                       {u"fps"_s, 59.6}, {u"encoder"_s, u"nvenc"_s},
                                                       {u"hardwareDecoding"_s, true}}}};
    // A width that is not a number must give a dash for the resolution, not a zero size. The cache
    // speed is in bytes: 250,000 × 8 = 2.0 Mbps.
    in.last = sample({{u"cache-speed"_s, u"250000"_s}, {u"video-params/w"_s, u"junk"_s}});
    const L &nl = LNl::instance();
    const QList<NS::Section> en = NS::sections(LEn::instance(), in);
    QCOMPARE(row(en, u"Mode"_s)->value, u"Transcode"_s);
    QCOMPARE(row(en, u"Mode"_s)->note, u"max 8 Mbit/s for this connection \u00B7 container repackaged"_s);
    // "HDR → SDR" follows from the server's toneMap; the file itself names no dynamic range here.
    QCOMPARE(row(en, u"Video"_s)->value,
             u"HEVC 1920\u00D71080 \u2192 H.264 (h264_nvenc) \u00B7 720p \u00B7 4.0 Mbps \u00B7 HDR \u2192 SDR"_s);
    // Audio index 7 matches no track, so the source reads "none", while the output side still
    // comes from the server. The channel count 6.7 is cut to 6 and shown as 5.1.
    QCOMPARE(row(en, u"Audio"_s)->value, u"none \u2192 AAC 5.1 \u00B7 256 kbps"_s);
    QCOMPARE(row(en, u"Subtitles"_s)->value, u"en \u00B7 SRT \u00B7 burned in by the server"_s);
    QCOMPARE(row(en, u"Container"_s)->value, u"MKV \u2192 HLS fMP4"_s);
    QCOMPARE(row(en, u"Resolution"_s)->value, u"\u2014"_s);
    // The player gives no buffer length, so the value is a dash, yet the note with the server's
    // lead is still built.
    QCOMPARE(row(en, u"Buffer health"_s)->value, u"\u2014"_s);
    QCOMPARE(row(en, u"Buffer health"_s)->note, u"server has 60 s ready ahead \u00B7 paused, far enough ahead"_s);
    QCOMPARE(row(en, u"Encode speed"_s)->value, u"2.50\u00D7 \u00B7 60 fps"_s);
    QCOMPARE(row(en, u"Encode speed"_s)->note, u"encoder nvenc \u00B7 hardware decoding"_s);
    // 12.5 ms is rounded up to 13.
    QCOMPARE(row(en, u"Network"_s)->value, u"2.0 Mbps \u00B7 13 ms"_s);
    // The same inputs in Dutch; row labels change too, so the lookups below use "Modus" and
    // "Buffer".
    const QList<NS::Section> dutch = NS::sections(nl, in);
    QCOMPARE(dutch.first().title, u"Afspelen"_s);
    QCOMPARE(row(dutch, u"Modus"_s)->value, u"Transcoderen"_s);
    QCOMPARE(row(dutch, u"Buffer"_s)->note, u"server heeft 60 s vooruit klaar \u00B7 gepauzeerd, ver genoeg vooruit"_s);
}

void TestNerdStats::serverSection()
{
    NS::Inputs in;
    in.stream = stream(u"DirectStream"_s);
    in.file = file();
    in.server = QJsonObject{{u"stream"_s, QJsonObject{{u"state"_s, u"failed"_s}, {u"error"_s, u"disk full"_s},
                                                       {u"encoder"_s, QJsonValue::Null}}}};
    QList<NS::Section> sections = NS::sections(LEn::instance(), in);
    QCOMPARE(sections.size(), 3);
    // The row stays for a stream the server handles, even when no speed is reported; in direct
    // play it disappears.
    QCOMPARE(row(sections, u"Encode speed"_s)->value, u"\u2014"_s);
    // An explicit null encoder means that no video is encoded, and the error text of the failed
    // state is added behind it.
    QCOMPARE(row(sections, u"Encode speed"_s)->note, u"no video encoding \u00B7 disk full"_s);
    // Neither a position nor readySeconds is set, and the lead then reads 0 s.
    QCOMPARE(row(sections, u"Buffer health"_s)->note, u"server has 0 s ready ahead"_s);

    // Adding a server object is what brings the fourth section; the stream object stays as it was.
    in.server->insert(u"server"_s, QJsonObject{{u"cpu"_s, 12.5}, {u"ram"_s, 40}, {u"viewers"_s, 2.9}});
    sections = NS::sections(LEn::instance(), in);
    QCOMPARE(sections.size(), 4);
    QCOMPARE(sections.last().title, u"Server"_s);
    QCOMPARE(row(sections, u"CPU"_s)->value, u"13% \u00B7 RAM 40%"_s);
    // The answer has no gpu value, which is reported in words and not as 0 %.
    QCOMPARE(row(sections, u"GPU"_s)->value, u"no NVIDIA GPU found"_s);
    // 2.9 viewers is cut to 2, not rounded, whereas the CPU's 12.5 above becomes 13. The missing
    // number of transcodes counts as 0.
    QCOMPARE(row(sections, u"Streams"_s)->value, u"2 watching \u00B7 0 transcoding"_s);
    // Replaces the whole server object, so the CPU and memory values are gone and just the GPU is
    // known.
    in.server->insert(u"server"_s, QJsonObject{{u"gpu"_s, 30.4}});
    // The section list is a temporary that lives until the end of this expression, so the pointer
    // from row() may be used here but not kept.
    QCOMPARE(row(NS::sections(LNl::instance(), in), u"GPU"_s)->value, u"30% \u00B7 NVENC 0%"_s);
}

// The sections are written by hand, so this checks the layout alone: a blank line before each
// title, a note in brackets when there is one, and no line break at the end.
void TestNerdStats::copiedText()
{
    const QList<NS::Section> sections{
        {u"Playback"_s, {{u"Mode"_s, u"Direct play"_s, {}}, {u"Video"_s, u"H.264 \u2192 original"_s, {}}}},
        {u"Stream"_s, {{u"Bitrate"_s, u"\u2014 / \u2014"_s, u"now / source"_s}}},
    };
    QCOMPARE(NS::copyText(sections), u"Orvelo \u00B7 Stats for nerds\n"
                                     "\n"
                                     "[Playback]\n"
                                     "Mode: Direct play\n"
                                     "Video: H.264 \u2192 original\n"
                                     "\n"
                                     "[Stream]\n"
                                     "Bitrate: \u2014 / \u2014 (now / source)"_s);
}

// --- history and graph ----------------------------------------------------------

void TestNerdStats::history()
{
    // The caller owns the history; record() changes it in place and returns whether a value was
    // added.
    QList<double> samples;
    // Neither a bit rate nor a network speed: nothing is added.
    QVERIFY(!NS::record(samples, sample({{u"cache-speed"_s, u"0"_s}, {u"video-bitrate"_s, u"x"_s}})));
    QVERIFY(samples.isEmpty());
    // Only the network speed: it stands in, in bits.
    QVERIFY(NS::record(samples, sample({{u"cache-speed"_s, u"1000"_s}})));
    // 1000 bytes per second × 8 = 8000 bits, the same unit as the bit rates.
    QCOMPARE(samples, QList<double>{8000});
    // An audio bit rate alone is enough to be recorded. These sixty values follow the 8000 already
    // there, which makes 61 and forces the oldest one out.
    for (int i = 1; i <= 60; ++i)
        NS::record(samples, sample({{u"audio-bitrate"_s, QString::number(i)}}));
    QCOMPARE(samples.size(), 60);
    // The 8000 has gone and 1 is now the oldest, so the history drops from the front and keeps its
    // order.
    QCOMPARE(samples.first(), 1.0);
    QCOMPARE(samples.last(), 60.0);
}

void TestNerdStats::graph_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("firstX");
    QTest::addColumn<double>("lastX");
    // One sample makes no line. The -1 values are placeholders: graph() returns before it compares
    // them.
    QTest::newRow("one") << 1 << -1.0 << -1.0;
    // Sixty places over a width of 118 are 118 / 59 = 2 apart. A short history is drawn against
    // the right edge, so two samples stand at 58 × 2 = 116 and at 118.
    QTest::newRow("two") << 2 << 58 * 2.0 << 118.0;
    QTest::newRow("sixty") << 60 << 0.0 << 118.0;
}

void TestNerdStats::graph()
{
    QFETCH(int, count);
    QFETCH(double, firstX);
    QFETCH(double, lastX);
    QList<double> samples;
    // The last sample is the largest, so it sets the scale and its height can be worked out
    // exactly below.
    for (int i = 0; i < count; ++i)
        samples << (i == count - 1 ? 1000.0 : 500.0);
    // With y counted downwards, the sample of 1000 on a scale of 1150 reaches 56 / 1.15 ≈ 48.7 up
    // from the bottom, so y ≈ 7.3.
    const QList<QPointF> points = NS::graphPoints(samples, 118, 56);
    if (count < 2) {
        QVERIFY(points.isEmpty());
        return;
    }
    QCOMPARE(points.size(), count);
    QCOMPARE(points.first().x(), firstX);
    QCOMPARE(points.last().x(), lastX);
    // The top of the scale is 15 % above the largest sample.
    QCOMPARE(points.last().y(), 56 - 56 / 1.15);
}

// --- polling ------------------------------------------------------------------

namespace {

// Holds the session that panels get their api from. Tests declare it before the panel, so the
// panel is destroyed first.
struct StatsBed
{
    StatsBed() : session(fixtures::SessionOptions{.start = fixtures::SessionStart::Attached}) {}
    // Makes a new panel that is not yet polling; the test calls start() itself once its routes are
    // in place.
    std::unique_ptr<NerdStatsState> panel(StreamStart s = stream(u"DirectPlay"_s))
    {
        NerdStatsState::Inputs inputs;
        inputs.api = session.api();
        inputs.stream = std::move(s);
        inputs.file = file();
        return std::make_unique<NerdStatsState>(std::move(inputs));
    }
    fixtures::SignedInSession session;
};

} // namespace

void TestNerdStats::pollingOneAtATime()
{
    // Short enough for many polls to fall due within the test, so a second request during a wait
    // would show.
    NerdStatsState::interval = std::chrono::milliseconds(20);
    ManualClock clock;
    Clock::install(&clock);
    // Resets the clock even when a failed check leaves the function early. As it is declared after
    // the clock but before the bed and panel, those are destroyed first and the clock itself last.
    const auto restore = qScopeGuard([] { Clock::install(nullptr); });
    fixtures::AnswerWatch answers;
    StatsBed bed;
    fixtures::FakeServer &server = bed.session.server();
    const QString path = u"/api/playback/stats"_s;
    // The CPU number tells the answers apart: the first carries 1, the second 2.
    const auto cpu = [](int value) { return QJsonObject{{u"server"_s, QJsonObject{{u"cpu"_s, value}}}}; };
    // Every answer waits until the test lets it go.
    server.route("GET", path, Reply::json(cpu(1)).hold());
    auto panel = bed.panel();
    panel->start();
    QTRY_COMPARE(server.count("GET", path), 1);
    // Many intervals pass while the answer waits: no second request.
    QVERIFY(fixtures::outlast(NerdStatsState::interval * 10));
    QCOMPARE(server.count("GET", path), 1);
    // The answer took 600 ms.
    clock.advance(600);
    // Set before the release, so that the next poll finds the new answer. The one already held
    // keeps its value of 1.
    server.route("GET", path, Reply::json(cpu(2)).hold());
    server.releaseHeld();
    QTRY_VERIFY(panel->server().has_value());
    // Exactly 600, because latency is measured with the installed clock, which moves by advance()
    // and not by real time.
    QCOMPARE(panel->latencyMs(), std::optional<double>(600));
    // Removed while a request waits: its answer changes nothing, and no
    // request follows.
    QTRY_COMPARE(server.count("GET", path), 2);
    // Stopped while the second request is still open, so its answer reaches a panel that no longer
    // wants it.
    panel->stop();
    server.releaseHeld();
    // Makes sure the second answer has come in; without this the checks below could pass simply
    // because it was still on its way.
    QVERIFY(answers.waitFor(path, 2));
    QVERIFY(fixtures::outlast(NerdStatsState::interval * 10));
    QCOMPARE(server.count("GET", path), 2);
    // Still 1 from the first answer: the late 2 was dropped, and so was its latency.
    QCOMPARE(panel->server()->value(u"server"_s).toObject().value(u"cpu"_s).toInt(), 1);
    QCOMPARE(panel->latencyMs(), std::optional<double>(600));
}

void TestNerdStats::failureKeepsTheLastAnswer()
{
    // An hour means that no timed poll comes in between; the two requests come from start() and
    // the direct call of tick().
    NerdStatsState::interval = std::chrono::hours(1);
    bool fail = false; // outlives the bed, whose server still answers while it closes
    StatsBed bed;
    bed.session.server().route("GET", "/api/playback/stats", [&fail](const RecordedRequest &) {
        if (fail)
            return Reply::json(QJsonObject{{u"error"_s, u"boom"_s}}, 500);
        return Reply::json(QJsonObject{{u"server"_s, QJsonObject{{u"cpu"_s, 5}}}});
    });
    auto panel = bed.panel();
    panel->start();
    QTRY_VERIFY(panel->server().has_value());
    // Kept for comparison, since real time runs here and the value cannot be known beforehand.
    const auto latency = panel->latencyMs();
    QVERIFY(!panel->pending());
    fail = true;
    panel->tick();
    // The failed answer must have been handled before the checks, or they would merely see the old
    // state.
    QTRY_VERIFY(!panel->pending());
    // Proves that the second request really went out; otherwise unchanged values would say nothing
    // about failure.
    QCOMPARE(bed.session.server().count("GET", "/api/playback/stats"), 2);
    QCOMPARE(panel->server()->value(u"server"_s).toObject().value(u"cpu"_s).toInt(), 5);
    QCOMPARE(panel->latencyMs(), latency);
    // The latest sample is there as well, although the server's last answer was an error.
    QVERIFY(panel->last().has_value());
}

void TestNerdStats::sessionIdIsQueryEncoded_data()
{
    // A JSON value and not a string, so that a row can also pass null.
    QTest::addColumn<QJsonValue>("session");
    QTest::addColumn<QString>("query");
    // The reserved & and = become %26 and %3D and the space becomes a plus, so the id cannot split
    // into further parameters.
    QTest::newRow("reserved characters") << QJsonValue(u"a&b c=d"_s) << u"session=a%26b+c%3Dd"_s;
    // Without a session the query is left out altogether, not sent as an empty "session=".
    QTest::newRow("no session") << QJsonValue(QJsonValue::Null) << QString();
}

void TestNerdStats::sessionIdIsQueryEncoded()
{
    QFETCH(QJsonValue, session);
    QFETCH(QString, query);
    NerdStatsState::interval = std::chrono::hours(1);
    StatsBed bed;
    bed.session.server().route("GET", "/api/playback/stats", Reply::json(QJsonObject{}));
    // Overrides the default "s1" from stream() with the value of this row.
    auto panel = bed.panel(stream(u"Transcode"_s, {{u"sessionId"_s, session}}));
    panel->start();
    // Waits until the request has arrived, because last() has nothing to show before that.
    QTRY_COMPARE(bed.session.server().count("GET", "/api/playback/stats"), 1);
    // Compares the query as it was sent, since a decoded one would hide the encoding.
    QCOMPARE(bed.session.server().last().rawQuery, query);
}

void TestNerdStats::copyMarksAndClears()
{
    NerdStatsState::interval = std::chrono::hours(1);
    // Shortened so that the mark disappears within the time the last check is willing to wait.
    NerdStatsState::copiedFor = std::chrono::milliseconds(200);
    StatsBed bed;
    bed.session.server().route("GET", "/api/playback/stats", Reply::json(QJsonObject{}));
    auto panel = bed.panel();
    panel->start();
    // Once the first answer is in, no poll follows for an hour, so the copied text and a later
    // copyText() are built from the same state.
    QTRY_VERIFY(!panel->pending());
    panel->copy();
    // Checked with no turn of the event loop in between: the mark must be set by copy() itself.
    QVERIFY(panel->copied());
    QCOMPARE(QGuiApplication::clipboard()->text(), panel->copyText());
    QVERIFY(panel->copyText().startsWith(u"Orvelo \u00B7 Stats for nerds\n\n[Playback]\nMode: Direct play"_s));
    // Nothing calls the panel again; the mark has to clear by itself after copiedFor.
    QTRY_VERIFY(!panel->copied());
}

ORVELO_TEST_MAIN(TestNerdStats)
#include "test_nerd_stats.moc"
