// The picture remedies in their order, the frame and picture checks read
// from engine properties, and the problem report's exact body.
#include "test_program.h"
#include "core/net/json_body.h"
#include "playback/engine/picture_readings.h"
#include "playback/problem_report.h"
#include "playback/video_fallback.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Remedy = VideoFallback::Remedy;

// Tests decisions that need neither a player nor a server: which remedy follows a picture problem,
// whether the engine's counters and video properties point to trouble, and how a problem is
// written as JSON. The first three are table driven: a _data slot fills the rows and the slot of
// the same name runs once for each. Engine values come in as a map from property name to text, so
// the parsing is tested along with the verdict. The metatypes let the tables hold the project's
// own types.
Q_DECLARE_METATYPE(VideoFallback::State)
Q_DECLARE_METATYPE(ProblemKind)
Q_DECLARE_METATYPE(Remedy)

using Values = QMap<QString, QString>;

class TestVideoFallback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void remedies_data();
    void remedies();
    void frames_data();
    void frames();
    void picture_data();
    void picture();
    void reportBody();
};

void TestVideoFallback::remedies_data()
{
    QTest::addColumn<VideoFallback::State>("state");
    QTest::addColumn<ProblemKind>("kind");
    QTest::addColumn<double>("fps"); // 0: unknown
    QTest::addColumn<Remedy>("remedy");
    QTest::addColumn<bool>("rememberBad");
    QTest::addColumn<QString>("action");

    // Members not named here keep their defaults, so a row has to state just what differs from
    // these two.
    const VideoFallback::State hevc10{.format = u"hevc@10"_s, .method = u"DirectPlay"_s};
    const VideoFallback::State h264{.format = u"h264"_s, .method = u"DirectPlay"_s};

    // Takes the state by value and returns the changed copy, so the shared base states stay as
    // they are for later rows.
    auto with = [](VideoFallback::State state, auto change) {
        change(state);
        return state;
    };
    const auto subtitles = with(hevc10, [](auto &s) { s.pictureSubtitles = true; });

    // Burning in comes before the format rule: plain hevc10 with the same problem is left out and
    // remembered, but here the format is not blamed yet.
    QTest::newRow("picture subtitles: burn them first")
        << subtitles << ProblemKind::NoPicture << 0.0 << Remedy::BurnSubtitles << false << u"burn-subtitle"_s;
    // Once the subtitles are burnt in, the same problem falls through to the format rule, so a
    // repeated problem does not choose the same remedy again.
    QTest::newRow("burnt already: next rule")
        << with(subtitles, [](auto &s) { s.burnSubtitles = true; }) << ProblemKind::NoPicture << 0.0
        << Remedy::LeaveOut << true << u"transcode"_s;
    QTest::newRow("h264: software")
        << h264 << ProblemKind::DroppedFrames << 25.0 << Remedy::SoftwareDecoding << false << u"software"_s;
    // With software decoding already on, h264 has no further step: it is not left out as hevc@10
    // is.
    QTest::newRow("h264 in software already: nothing")
        << with(h264, [](auto &s) { s.softwareDecoding = true; }) << ProblemKind::Error << 0.0
        << Remedy::None << false << u"none"_s;
    // The format is compared as a whole, so the suffix makes this a different format that follows
    // the same path as hevc@10.
    QTest::newRow("h264@10 is no plain h264")
        << with(h264, [](auto &s) { s.format = u"h264@10"_s; }) << ProblemKind::NoPicture << 0.0
        << Remedy::LeaveOut << true << u"transcode"_s;
    QTest::newRow("hevc@10 without picture: left out, remembered")
        << hevc10 << ProblemKind::NoPicture << 0.0 << Remedy::LeaveOut << true << u"transcode"_s;
    // Dropped frames are not held against the format when the picture has 2160 lines and runs at
    // 60 fps. The rows after that one change a single condition each (31 fps, 1080 lines, no
    // picture), and each time the format is remembered as bad.
    const auto uhd = with(hevc10, [](auto &s) { s.height = 2160; });
    QTest::newRow("4K 60 fps dropping frames: left out here only")
        << uhd << ProblemKind::DroppedFrames << 60.0 << Remedy::LeaveOut << false << u"transcode"_s;
    QTest::newRow("4K at 31 fps: remembered")
        << uhd << ProblemKind::DroppedFrames << 31.0 << Remedy::LeaveOut << true << u"transcode"_s;
    QTest::newRow("1080 lines at 60 fps: remembered")
        << with(hevc10, [](auto &s) { s.height = 1080; }) << ProblemKind::DroppedFrames << 60.0
        << Remedy::LeaveOut << true << u"transcode"_s;
    QTest::newRow("4K 60 fps without picture: remembered")
        << uhd << ProblemKind::NoPicture << 60.0 << Remedy::LeaveOut << true << u"transcode"_s;
    QTest::newRow("transcoded: nothing")
        << with(hevc10, [](auto &s) { s.method = u"Transcode"_s; }) << ProblemKind::NoPicture << 0.0
        << Remedy::None << false << u"none"_s;
    // The subtitle state would otherwise get BurnSubtitles, so this row and the next show that
    // their conditions are checked before the burn rule.
    QTest::newRow("a start under way: nothing")
        << with(subtitles, [](auto &s) { s.starting = true; }) << ProblemKind::Error << 0.0
        << Remedy::None << false << u"none"_s;
    QTest::newRow("format out already: nothing")
        << with(subtitles, [](auto &s) { s.noVideo = {u"hevc@10"_s}; }) << ProblemKind::NoPicture << 0.0
        << Remedy::None << false << u"none"_s;
    // Method and format are both optional. With either one unset there is nothing to judge, and
    // the choice must be None.
    QTest::newRow("no stream: nothing")
        << with(hevc10, [](auto &s) { s.method.reset(); }) << ProblemKind::NoPicture << 0.0
        << Remedy::None << false << u"none"_s;
    QTest::newRow("no format: nothing")
        << with(hevc10, [](auto &s) { s.format.reset(); }) << ProblemKind::BadPicture << 0.0
        << Remedy::None << false << u"none"_s;
}

void TestVideoFallback::remedies()
{
    QFETCH(VideoFallback::State, state);
    QFETCH(ProblemKind, kind);
    QFETCH(double, fps);
    QFETCH(Remedy, remedy);
    QFETCH(bool, rememberBad);
    QFETCH(QString, action);

    // The table writes an unknown rate as 0, while choose() takes an empty optional for it.
    const auto choice = VideoFallback::choose(state, kind, fps > 0 ? std::optional<double>(fps) : std::nullopt);
    QCOMPARE(choice.remedy, remedy);
    QCOMPARE(choice.rememberBad, rememberBad);
    QCOMPARE(problemActionName(choice.action()), action);
}

void TestVideoFallback::frames_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("tooMany");

    auto counts = [](const QString &output, const QString &decoder, const QString &frames) {
        return Values{{u"frame-drop-count"_s, output},
                      {u"decoder-frame-drop-count"_s, decoder},
                      {u"estimated-frame-number"_s, frames}};
    };
    // The two drop counters are added, 45 + 45 = 90. Even that share is not too many at 99 frames;
    // the verdict needs at least 100.
    QTest::newRow("99 frames, 90 dropped") << counts(u"45"_s, u"45"_s, u"99"_s) << 90 << 99 << false;
    QTest::newRow("100 frames, 26 dropped") << counts(u"20"_s, u"6"_s, u"100"_s) << 26 << 100 << true;
    // A quarter is still accepted: 25 of 100 passes, 26 of 100 does not.
    QTest::newRow("100 frames, 25 dropped") << counts(u"25"_s, u"0"_s, u"100"_s) << 25 << 100 << false;
    // 25.6 rounds to 26 and 100.2 to 100, just over the limit. Cutting off the fraction would give
    // 25 and the opposite verdict.
    QTest::newRow("counts rounded") << counts(u"25.6"_s, u"0"_s, u"100.2"_s) << 26 << 100 << true;
    QTest::newRow("missing and odd counts are 0")
        << Values{{u"frame-drop-count"_s, u"many"_s}, {u"estimated-frame-number"_s, u"400"_s}} << 0 << 400 << false;
    QTest::newRow("nothing read") << Values{} << 0 << 0 << false;
}

void TestVideoFallback::frames()
{
    QFETCH(Values, values);
    QFETCH(int, dropped);
    QFETCH(int, frames);
    QFETCH(bool, tooMany);

    // QFETCH makes a local copy, so these additions do not change the row in the table.
    values.insert(u"hwdec-current"_s, u"vaapi"_s);
    values.insert(u"container-fps"_s, u"59.940000"_s);
    const FrameCounts counts = FrameCounts::from(values);
    QCOMPARE(counts.dropped, dropped);
    QCOMPARE(counts.frames, frames);
    QCOMPARE(counts.tooManyDropped(), tooMany);
    QCOMPARE(counts.decoder, u"vaapi"_s);
    QCOMPARE(counts.fps, 59.94);
    // Ties the names given to from() to the list in properties(), so a value cannot be parsed here
    // and yet be missing from that list.
    for (const QString &name : values.keys())
        QVERIFY(FrameCounts::properties().contains(name));

    // Counters fall back to 0, but an unreadable rate or an absent decoder stays empty, so unknown
    // can be told from a real value.
    QCOMPARE(FrameCounts::from({{u"container-fps"_s, u"n/a"_s}}).fps, std::nullopt);
    QCOMPARE(FrameCounts::from({}).decoder, std::nullopt);
}

void TestVideoFallback::picture_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<bool>("noPicture");

    const QString codec = u"current-tracks/video/codec"_s;
    const QString width = u"video-params/w"_s;
    QTest::newRow("a picture") << Values{{codec, u"hevc"_s}, {width, u"3840"_s}} << false;
    QTest::newRow("width 0") << Values{{codec, u"hevc"_s}, {width, u"0"_s}} << true;
    QTest::newRow("no width") << Values{{codec, u"hevc"_s}} << true;
    QTest::newRow("width not a number") << Values{{codec, u"hevc"_s}, {width, u"wide"_s}} << true;
    // Without a video codec there is no track that could fail, so a width of 0 is no problem here.
    // The codec has to be present before a bad width counts.
    QTest::newRow("no video track") << Values{{width, u"0"_s}} << false;
}

void TestVideoFallback::picture()
{
    QFETCH(Values, values);
    QFETCH(bool, noPicture);

    QCOMPARE(PictureCheck::noPicture(values), noPicture);
    for (const QString &name : values.keys())
        QVERIFY(PictureCheck::properties().contains(name));
}

void TestVideoFallback::reportBody()
{
    ProblemReport report;
    report.itemId = u"m1"_s;
    report.fileId = u"f1"_s;
    report.title = u"Film \"One\""_s;
    report.kind = ProblemKind::DroppedFrames;
    report.method = u"DirectPlay"_s;
    report.videoCodec = u"hevc@10"_s;
    report.width = 3840;
    report.height = 2160;
    report.droppedFrames = 40;
    report.totalFrames = 120;
    report.action = ProblemAction::Transcode;
    // Compared as text, so the order of the keys counts too. The decoder was not set and is still
    // written, as null.
    QCOMPARE(QByteArray::fromStdString(report.toJson().dump()),
             R"({"itemId":"m1","fileId":"f1","title":"Film \"One\"","kind":"dropped-frames",)"
             R"("method":"DirectPlay","videoCodec":"hevc@10","width":3840,"height":2160,)"
             R"("decoder":null,"droppedFrames":40,"totalFrames":120,"action":"transcode","detail":null})");

    // Two fields are set and the rest shows the defaults: kind is "error", action is "none" and
    // the title is an empty string, while the other unset fields become null.
    ProblemReport bare;
    bare.itemId = u"m2"_s;
    bare.detail = u"Failed to open."_s;
    QCOMPARE(QByteArray::fromStdString(bare.toJson().dump()),
             R"({"itemId":"m2","fileId":null,"title":"","kind":"error","method":null,)"
             R"("videoCodec":null,"width":null,"height":null,"decoder":null,"droppedFrames":null,)"
             R"("totalFrames":null,"action":"none","detail":"Failed to open."})");
}

ORVELO_TEST_GUILESS_MAIN(TestVideoFallback)
#include "test_video_fallback.moc"
