// The playback records as the server's answers decode into them: defaults,
// the derived label, depth and format, segments, stream paths, and answers
// that are malformed as a whole.
#include "test_program.h"
#include "core/net/api_exception.h"
#include "playback/engine/playback_records.h"

#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A missing value reads as a dash, so the expected texts can tell it from a value that is present
// but empty.
QString opt(const std::optional<QString> &value)
{
    return value.value_or(u"-"_s);
}

// The fields a row checks, as one line of text.
QString summary(const QString &kind, const QJsonObject &object)
{
    // Any kind other than info and file is decoded as a stream, so a misspelt kind in a row runs
    // the wrong decoder instead of failing here.
    if (kind == u"info") {
        const PlaybackInfo i = PlaybackInfo::fromJson(object);
        // Each arg() fills the lowest numbered marker left, so the calls must keep the order of
        // the markers in the text. Flags come out as 1 or 0.
        return u"title=%1 resume=%2 files=%3 autoplay=%4 skip=%5 still=%6 search=%7 quality=%8 langs=%9"_s
            .arg(i.title).arg(i.resumeSeconds).arg(i.files.size()).arg(i.autoplayNext).arg(i.autoSkipIntro)
            .arg(i.stillWatchingAfter).arg(i.subtitleSearch).arg(i.qualityReduction)
            .arg(i.subtitleLanguages.join(u','));
    }
    if (kind == u"file") {
        const PlayableFile f = PlayableFile::fromJson(object);
        const auto intro = f.segment(u"intro"_s);
        // A segment from 5 to 30 reads "5-30"; a file without an intro reads as a dash.
        return u"label=%1 depth=%2 format=%3 intro=%4"_s.arg(f.label).arg(f.depth()).arg(opt(f.videoFormat()))
            .arg(intro ? QString::number(intro->start) + u'-' + QString::number(intro->end) : u"-"_s);
    }
    const StreamStart s = StreamStart::fromJson(object);
    return u"direct=%1 url=%2 offset=%3 reasons=%4 subtitle=%5"_s.arg(s.direct()).arg(s.url)
        .arg(s.offsetSeconds, 0, 'f', 1).arg(s.reasons.join(u',')).arg(opt(s.subtitleUrl));
}

} // namespace

// The rows of decode_data() go one by one through decode(), which turns the JSON into a line of
// text with summary() and compares that. A new field needs a place in summary() and in the
// expected text of the rows of its kind. fullFile() checks fields directly instead, among them
// those that summary() leaves out.
class TestPlaybackRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void fullFile();
};

void TestPlaybackRecords::decode_data()
{
    QTest::addColumn<QString>("kind");     // info, file or stream
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected"); // "!" for a malformed answer

    // Shared by the next two rows, since a null must decode just like a missing key: autoplay on,
    // the still-watching limit at 3, everything else off, zero or empty.
    const QString emptyInfo = u"title= resume=0 files=0 autoplay=1 skip=0 still=3 search=0 quality=0 langs="_s;
    QTest::newRow("empty information") << u"info"_s << QByteArray("{}") << emptyInfo;
    QTest::newRow("nulls take the defaults")
        << u"info"_s << QByteArray(R"({"title":null,"autoplayNext":null,"files":null,"stillWatchingAfter":null})")
        << emptyInfo;
    // The limit 2.9 comes out as 2, so fractions are cut and not rounded. The unknown key is
    // passed over without an error.
    QTest::newRow("information")
        << u"info"_s
        << QByteArray(R"({"title":"T","resumeSeconds":61,"files":[{"id":"f1"},{"id":"f2"}],"autoplayNext":false,)"
                      R"("autoSkipIntro":true,"stillWatchingAfter":2.9,"subtitleSearch":true,"qualityReduction":true,)"
                      R"("subtitleLanguages":["nl","en"],"unknown":{"x":1}})")
        << u"title=T resume=61 files=2 autoplay=0 skip=1 still=2 search=1 quality=1 langs=nl,en"_s;
    // Hostile resume points are none: playback starts from the beginning.
    for (const auto &[name, resume] : {std::pair{"a resume point of 309 digits", "1e308"},
                                       std::pair{"a resume point below zero", "-1e308"},
                                       std::pair{"a resume point past the file's end", "3601"},
                                       std::pair{"a resume point too small to count", "1e-300"}}) {
        // The resume point is pasted in as raw JSON text, so that 1e308 reaches the decoder as a
        // number. With a duration of 3600, the value 3601 lies one second past the end and gives
        // 0.
        QTest::newRow(name) << u"info"_s
                            << (QByteArray(R"({"resumeSeconds":)") + resume
                                + R"(,"files":[{"id":"f","duration":3600}]})")
                            << u"title= resume=0 files=1 autoplay=1 skip=0 still=3 search=0 quality=0 langs="_s;
    }
    // The upper bound is inclusive: 3600 of 3600 seconds is kept, while 3601 in the loop above is
    // dropped.
    QTest::newRow("a resume point at the file's end")
        << u"info"_s << QByteArray(R"({"resumeSeconds":3600,"files":[{"id":"f","duration":3600}]})")
        << u"title= resume=3600 files=1 autoplay=1 skip=0 still=3 search=0 quality=0 langs="_s;
    // From here on a single bad entry spoils the whole answer; the file is not skipped.
    QTest::newRow("file without id") << u"info"_s << QByteArray(R"({"files":[{"height":720}]})") << u"!"_s;
    QTest::newRow("numeric file id") << u"info"_s << QByteArray(R"({"files":[{"id":7}]})") << u"!"_s;
    QTest::newRow("files not a list") << u"info"_s << QByteArray(R"({"files":{"id":"f"}})") << u"!"_s;
    QTest::newRow("a file not an object") << u"info"_s << QByteArray(R"({"files":["f"]})") << u"!"_s;
    // A wrong type is malformed, although a null in the same place takes the default.
    QTest::newRow("title a number") << u"info"_s << QByteArray(R"({"title":5})") << u"!"_s;
    QTest::newRow("resume as text") << u"info"_s << QByteArray(R"({"resumeSeconds":"5"})") << u"!"_s;
    QTest::newRow("a language not text") << u"info"_s << QByteArray(R"({"subtitleLanguages":["nl",1]})") << u"!"_s;
    // The fault sits two lists down, in a track of a file, and must still come out of
    // PlaybackInfo::fromJson().
    QTest::newRow("deep: a track without index")
        << u"info"_s << QByteArray(R"({"files":[{"id":"f","audio":[{"codec":"aac"}]}]})") << u"!"_s;
    QTest::newRow("deep: a subtitle's text flag as text")
        << u"info"_s << QByteArray(R"({"files":[{"id":"f","subtitles":[{"key":"s","text":"yes"}]}]})") << u"!"_s;
    QTest::newRow("deep: a segment without end")
        << u"info"_s << QByteArray(R"({"files":[{"id":"f","segments":[{"kind":"intro","start":1}]}]})") << u"!"_s;

    // The label joins height, codec in capitals and dynamic range. The format keeps the codec in
    // small letters, and HDR alone does not raise the depth above 8.
    QTest::newRow("4K HEVC HDR") << u"file"_s
                                 << QByteArray(R"({"id":"f","height":2160,"videoCodec":"hevc","dynamicRange":"HDR"})")
                                 << u"label=4K · HEVC · HDR depth=8 format=hevc intro=-"_s;
    // SDR is left out of the label, being the ordinary case.
    QTest::newRow("720p H264 SDR") << u"file"_s
                                   << QByteArray(R"({"id":"f","height":720,"videoCodec":"h264","dynamicRange":"SDR"})")
                                   << u"label=720p · H264 depth=8 format=h264 intro=-"_s;
    // 1999.7 is cut to 1999, which still reads as a line count and not as 4K.
    QTest::newRow("1999 lines") << u"file"_s << QByteArray(R"({"id":"f","height":1999.7})")
                                << u"label=1999p depth=8 format=- intro=-"_s;
    // Parts that are missing leave no separator behind.
    QTest::newRow("DV alone") << u"file"_s << QByteArray(R"({"id":"f","dynamicRange":"DV"})")
                              << u"label=DV depth=8 format=- intro=-"_s;
    // A depth of 10 is added to the format as "@10"; a depth of 8 adds nothing. The codec is
    // lowered for the format, whatever its case in the answer.
    QTest::newRow("bit depth 10") << u"file"_s << QByteArray(R"({"id":"f","videoCodec":"HEVC","bitDepth":10})")
                                  << u"label=HEVC depth=10 format=hevc@10 intro=-"_s;
    // Without a bitDepth the depth comes from the profile, where 10 has to stand as a word of its
    // own.
    QTest::newRow("profile Main 10") << u"file"_s
                                     << QByteArray(R"({"id":"f","videoCodec":"hevc","videoProfile":"Main 10"})")
                                     << u"label=HEVC depth=10 format=hevc@10 intro=-"_s;
    QTest::newRow("profile Main10 is no word") << u"file"_s
                                               << QByteArray(R"({"id":"f","videoCodec":"hevc","videoProfile":"Main10"})")
                                               << u"label=HEVC depth=8 format=hevc intro=-"_s;
    QTest::newRow("profile High") << u"file"_s << QByteArray(R"({"id":"f","videoCodec":"H264","videoProfile":"High"})")
                                  << u"label=H264 depth=8 format=h264 intro=-"_s;
    // Credits come first in the list and are passed over. "Intro" matches in spite of its capital,
    // and the later intro from 40 to 50 is not reached.
    QTest::newRow("first intro, any case")
        << u"file"_s
        << QByteArray(R"({"id":"f","segments":[{"kind":"Credits","start":90,"end":99},{"kind":"Intro","start":5,"end":30},)"
                      R"({"kind":"intro","start":40,"end":50}]})")
        << u"label= depth=8 format=- intro=5-30"_s;

    const QString plain = u"direct=1 url=/s/1 offset=0.0 reasons= subtitle=-"_s;
    QTest::newRow("stream without method is direct") << u"stream"_s << QByteArray(R"({"url":"/s/1","fileId":"f"})") << plain;
    // The number 1 becomes the text "1" here, whereas a number among the subtitle languages makes
    // the answer malformed.
    QTest::newRow("reasons in text form")
        << u"stream"_s
        << QByteArray(R"({"method":"Transcode","url":"/s/1","fileId":"f","reasons":[1,"x"],"offsetSeconds":12})")
        << u"direct=0 url=/s/1 offset=12.0 reasons=1,x subtitle=-"_s;
    // A method in another case is no error, but it does not count as direct. Only a missing method
    // falls back to direct.
    QTest::newRow("method compared exactly")
        << u"stream"_s << QByteArray(R"({"method":"directplay","url":"/s/1","fileId":"f"})")
        << u"direct=0 url=/s/1 offset=0.0 reasons= subtitle=-"_s;
    QTest::newRow("subtitle path") << u"stream"_s
                                   << QByteArray(R"({"url":"/s/1","fileId":"f","subtitleUrl":"/sub/1.vtt"})")
                                   << u"direct=1 url=/s/1 offset=0.0 reasons= subtitle=/sub/1.vtt"_s;
    QTest::newRow("stream without url") << u"stream"_s << QByteArray(R"({"fileId":"f"})") << u"!"_s;
    QTest::newRow("stream without file") << u"stream"_s << QByteArray(R"({"url":"/s/1"})") << u"!"_s;
    // A path has to start with one slash. "//h/x" would name another host under the URL rules, and
    // "@h/x" put behind a host would turn that host into user information.
    for (const char *path : {"x", "//h/x", "@h/x", "http://h/x", ""}) {
        QTest::addRow("stream path \"%s\"", path)
            << u"stream"_s << u"{\"url\":\"%1\",\"fileId\":\"f\"}"_s.arg(QLatin1String(path)).toUtf8() << u"!"_s;
        // The stream's own path is valid here, so only the subtitle path can cause the failure. An
        // empty subtitle path is malformed too, while a missing one is simply absent.
        QTest::addRow("subtitle path \"%s\"", path)
            << u"stream"_s << u"{\"url\":\"/s\",\"fileId\":\"f\",\"subtitleUrl\":\"%1\"}"_s.arg(QLatin1String(path)).toUtf8()
            << u"!"_s;
    }
    QTest::newRow("reasons not a list") << u"stream"_s << QByteArray(R"({"url":"/s","fileId":"f","reasons":"x"})") << u"!"_s;
    QTest::newRow("offset as text") << u"stream"_s << QByteArray(R"({"url":"/s","fileId":"f","offsetSeconds":"1"})")
                                    << u"!"_s;
}

void TestPlaybackRecords::decode()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    // Broken JSON in a row parses to an empty object, which would decode to the defaults or throw
    // for the wrong reason. Only the row that means "{}" may be empty.
    QVERIFY(!object.isEmpty() || json == "{}");
    if (expected == u"!") {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, summary(kind, object));
        // A malformed answer has no text to compare, so the row ends here.
        return;
    }
    QCOMPARE(summary(kind, object), expected);
}

// Every field of a file and its tracks lands where it belongs.
void TestPlaybackRecords::fullFile()
{
    const QJsonObject object = QJsonDocument::fromJson(R"({
        "id":"f1","duration":5400,"width":1920,"height":1080,"defaultAudio":2,"defaultSubtitle":"s-nl",
        "container":"mkv","size":123456789012,"audio":[{"index":2,"codec":"eac3","language":"nld","title":"5.1",
        "channels":6}],"subtitles":[{"key":"s-nl","codec":"srt","language":"nl","forced":true,"hearingImpaired":true,
        "text":true}]})").object();
    const PlayableFile f = PlayableFile::fromJson(object);
    QCOMPARE(f.id, u"f1"_s);
    QCOMPARE(f.duration, 5400.0);
    QCOMPARE(f.width, 1920);
    QCOMPARE(f.defaultAudio, 2);
    QCOMPARE(f.defaultSubtitle, u"s-nl"_s);
    QCOMPARE(f.container, u"mkv"_s);
    // The size is larger than 32 bits can hold, so a narrower field or conversion would show here.
    QCOMPARE(f.size, 123456789012LL);
    // The count is checked before the first entry is read; a failed QCOMPARE leaves the function,
    // so an empty list is never indexed.
    QCOMPARE(f.audio.size(), 1);
    QCOMPARE(f.audio[0].index, 2);
    QCOMPARE(f.audio[0].language, u"nld"_s);
    QCOMPARE(f.audio[0].channels, 6);
    QCOMPARE(f.subtitles.size(), 1);
    QCOMPARE(f.subtitles[0].key, u"s-nl"_s);
    QVERIFY(f.subtitles[0].forced && f.subtitles[0].hearingImpaired);
    // Without a video codec or dynamic range the height stands alone; the audio codec takes no
    // part in the label.
    QCOMPARE(f.label, u"1080p"_s);
}

ORVELO_TEST_MAIN(TestPlaybackRecords)
#include "test_playback_records.moc"
