// The player's side panels on the real engine (null outputs) with generated
// media from the fake server: the settings panel's sections and choices,
// the track sheet's labels and choices, and the online subtitle search.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/dialog_service.h"
#include "core/session/player_settings.h"
#include "l10n/l_texts.h"
#include "media.h"
#include "player_test_bed.h"
#include "playback/auto_quality.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/playback_api.h"
#include "playback/engine/playback_session.h"
#include "playback/engine/video_engine.h"
#include "playback/player_panels.h"
#include "playback/player_screen_state.h"
#include "playback/player_transport.h"
#include "playback/panels/settings_panel_state.h"
#include "playback/panels/subtitle_search.h"
#include "playback/panels/track_sheet_state.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using fixtures::Media;
using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// An upper limit in milliseconds, not a pause: qWaitFor returns as soon as its condition holds. A
// working run rarely comes near it, while a stuck panel or start fails after 20 seconds.
constexpr int startTimeout = 20000;

// Builds the server's JSON for one file. Extra fields are inserted after the defaults, so a key
// given twice takes the value from extra.
QJsonObject panelFile(const QString &id, int height, const QJsonObject &extra = {})
{
    QJsonObject file{{u"id"_s, id}, {u"duration"_s, 600}, {u"height"_s, height}, {u"videoCodec"_s, u"h264"_s}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        file.insert(it.key(), it.value());
    return file;
}

// The tracks clip's audio (stream 1 English, 2 Dutch) and subtitle.
QJsonObject tracksFile(const QString &id)
{
    // The stream indexes 1 and 2 are not row positions: row 0 of the track sheet is stream 1 and
    // row 1 is stream 2. With defaultAudio 1 and no default subtitle, a fresh page starts on row 0
    // with subtitles off. The height of 90 is why this version is labelled "90p · H264".
    return panelFile(id, 90,
                    {{u"audio"_s, QJsonArray{QJsonObject{{u"index"_s, 1}, {u"language"_s, u"eng"_s}},
                                             QJsonObject{{u"index"_s, 2}, {u"language"_s, u"nld"_s}}}},
                     {u"subtitles"_s, QJsonArray{QJsonObject{{u"key"_s, u"s-en"_s}, {u"language"_s, u"eng"_s}}}},
                     {u"defaultAudio"_s, 1}});
}

// A row without a label gives an empty string instead of being skipped, so comparing the lists
// also compares the number and order of the rows.
QStringList labels(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &row : rows)
        out << row.toMap().value(u"label"_s).toString();
    return out;
}

// The index of the row that asks for the first focus, or -1.
int focused(const QVariantList &rows)
{
    // Stops at the first match, so a result of 1 also says that row 0 does not ask for the focus.
    // Later rows are not looked at.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).toMap().value(u"autofocus"_s).toBool())
            return i;
    }
    return -1;
}

// The index of the first row marked as the current choice, or -1 when none is.
int selected(const QVariantList &rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).toMap().value(u"selected"_s).toBool())
            return i;
    }
    return -1;
}

} // namespace

// Panel tests share one pattern: open() starts a page against the fake server, a panel call
// returns a task that is tracked, asked() waits for the dialog request, and panel() hands out the
// model behind it. The test then picks on that model as a view would, waits for the task to end
// and reads the recorded start requests. Label and search tests skip the page and use the state
// classes directly.
class TestPlayerPanels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sections_data();
    void sections();
    void autoLabelFollowsTheCappedTranscode_data();
    void autoLabelFollowsTheCappedTranscode();
    void unchangedChoicesSendNothing_data();
    void unchangedChoicesSendNothing();
    void anotherVersionStartsWithItsTracks();
    void autoAfterAFixedHeightForgetsTheCap();
    void speedKeepsThePanelOpen();
    void delayStepsAreClampedAndHeard();

    void trackLabels_data();
    void trackLabels();
    void unchangedTracksSendNothing_data();
    void unchangedTracksSendNothing();
    void directPlaySwitchesAudioInTheEngine();
    void restartsForOtherTracks_data();
    void restartsForOtherTracks();
    void tabsSwitchPanels();

    void searchLanguages_data();
    void searchLanguages();
    void searchAnswers_data();
    void searchAnswers();
    void slowAnswerOfAnOldLanguageIsDropped();
    void oneDownloadAtATime();
    void downloadedSubtitleReplacesItsEntry();
    void panelViewsShowTheirModels();

private:
    std::unique_ptr<PlayerScreenState> open();
    QList<RecordedRequest> starts() const;
    // The model of the latest dialog request, or null when nothing was asked or the model is of
    // another type. tabsSwitchPanels uses that null to tell the two panels apart.
    template<typename T>
    T *panel() const
    {
        return m_dialogs->requests().isEmpty() ? nullptr : qobject_cast<T *>(m_dialogs->last().model.data());
    }
    // Opens a panel through `opening` and waits until it asks.
    bool asked(int count) const
    {
        // The count is the total of requests since init(), not the number of open dialogs:
        // switching tabs twice gives 1, 2 and 3. The comparison is exact, so one request too many
        // also ends in a timeout.
        return QTest::qWaitFor([&] { return m_dialogs->requests().size() == count; }, startTimeout);
    }
    PlayerSettings &settings() { return m_bed->settings(); }

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    std::unique_ptr<fixtures::PlayerTestBed> m_bed;
    std::unique_ptr<fixtures::ScriptedDialogs> m_dialogs;
    QString m_clip;
    QString m_tracks;
    // The playback-info answer. The route reads it when a request arrives, so a test changes it
    // before open() and needs no new route.
    QJsonObject m_info;
};

void TestPlayerPanels::initTestCase()
{
    m_clip = Media::clip();
    m_tracks = Media::tracks();
    QVERIFY(!m_clip.isEmpty() && !m_tracks.isEmpty());
    // The factory is static, so this one setting gives each page of the program an mpv engine
    // without sound or picture. Decoding and the playback clock still run, which the position
    // checks depend on.
    VideoEngine::factory = [] {
        MpvSettings settings;
        settings.audioOutput = u"null"_s;
        settings.videoOutput = u"null"_s;
        settings.outputWait = std::chrono::milliseconds(0);
        return std::make_unique<MpvEngine>(settings);
    };
    // An hour is far longer than a test takes, so this periodic work does not come due in the
    // middle of one. Tests that count requests then see what their own choices caused.
    PlayerScreenState::timings.progress = std::chrono::hours(1);
    PlayerScreenState::timings.qualityTick = std::chrono::hours(1);
    PlayerScreenState::timings.pictureCheck = std::chrono::hours(1);
    PlayerScreenState::timings.framesCheck = std::chrono::hours(1);
    PlaybackSession::timings.trackRetry = std::chrono::milliseconds(20);
}

void TestPlayerPanels::init()
{
    // The expected labels are English, and the locale belongs to a shared instance, so it is set
    // before each test and again in cleanup().
    LTexts::instance().setLocale(u"en"_s);
    // The remembered bitrate cap is static and outlives a page. Left over from an earlier test, it
    // would go out as maxBitrateKbps with the first start of the next one.
    AutoQuality::remember(std::nullopt);
    m_bed = std::make_unique<fixtures::PlayerTestBed>(m_clip);
    m_dialogs = std::make_unique<fixtures::ScriptedDialogs>();
    auto &server = m_bed->server();
    server.serveFile(u"/stream/tracks.mkv"_s, m_tracks, "video/x-matroska");
    m_info = QJsonObject{{u"title"_s, u"Film"_s},
                         {u"qualityReduction"_s, true},
                         {u"subtitleSearch"_s, true},
                         {u"files"_s, QJsonArray{tracksFile(u"f1"_s)}}};
    server.route("GET", "/api/items/m1/playback-info", [this](const RecordedRequest &) { return Reply::json(m_info); });
    // Echoes the requested file and audio index, so the page takes its own choice as accepted. The
    // stream is the tracks clip whatever file is asked for, so "f2" plays the same media under
    // another id.
    m_bed->start() = [](const RecordedRequest &request) {
        const QJsonObject body = request.json().toObject();
        return Reply::json(QJsonObject{{u"method"_s, u"DirectPlay"_s},
                                       {u"url"_s, u"/stream/tracks.mkv"_s},
                                       {u"sessionId"_s, u"s1"_s},
                                       {u"fileId"_s, body[u"fileId"_s].toString()},
                                       {u"audioIndex"_s, body[u"audioIndex"_s]}});
    };
    // delayStepsAreClampedAndHeard counts its steps from 0 ms.
    settings().setAudioDelayMs(0);
}

void TestPlayerPanels::cleanup()
{
    // Torn down in the reverse of the order in init(): the dialogs first, then the bed with its
    // server and session.
    m_dialogs.reset();
    m_bed.reset();
    AutoQuality::remember(std::nullopt);
    LTexts::instance().setLocale(u"en"_s);
    fixtures::settle();
}

// Opens the page of item m1 and waits for its first start to end; null means it did not. Callers
// check the result themselves, because QVERIFY leaves with a plain return and cannot be used in a
// function that returns a value.
std::unique_ptr<PlayerScreenState> TestPlayerPanels::open()
{
    auto state = fixtures::PlayerTestBed::open(u"m1"_s, false);
    if (!fixtures::PlayerTestBed::startEnded(*state))
        return nullptr;
    return state;
}

// The start requests since the bed was made. Opening the page is the first, so a size of 1 later
// means a choice sent nothing and 2 means it restarted the stream once.
QList<RecordedRequest> TestPlayerPanels::starts() const
{
    return m_bed->requests(u"POST"_s, u"/api/playback/start"_s);
}

// --- the settings panel -----------------------------------------------------

void TestPlayerPanels::sections_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("reduction");
    QTest::addColumn<bool>("party");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("qualities");
    QTest::addColumn<int>("versionFocus"); // -1: none asks
    QTest::addColumn<int>("speedFocus");
    QTest::addColumn<bool>("badPicture");
    const QString direct = u"DirectPlay"_s;
    // With a single file there is no version list, so the focus falls to the speeds, where index 1
    // is "Normal".
    QTest::newRow("one file") << 1 << 1080 << false << false << direct << QStringList() << -1 << 1 << true;
    // The version list takes the focus from the speeds. The expected index is 1 because the test
    // makes the last file the current one.
    QTest::newRow("two files") << 2 << 1080 << false << false << direct << QStringList() << 1 << -1 << true;
    // The test hides the speeds for a party, and with one file there are no versions either, so
    // neither list asks for the focus.
    QTest::newRow("a party") << 1 << 1080 << false << true << direct << QStringList() << -1 << -1 << true;
    // Only heights below the file's own are offered: 1080 lines give 720p and 480p, and the 2160
    // lines of the next row add 1080p.
    QTest::newRow("1080 lines") << 1 << 1080 << true << false << direct
                                << QStringList{u"Auto"_s, u"Original"_s, u"720p"_s, u"480p"_s} << -1 << 1 << true;
    QTest::newRow("2160 lines") << 1 << 2160 << true << false << u"DirectStream"_s
                                << QStringList{u"Auto"_s, u"Original"_s, u"1080p"_s, u"720p"_s, u"480p"_s} << -1
                                << 1 << true;
    // Without a known height no lower steps can be derived, so Auto and Original remain. This is
    // also the one row that expects no bad picture entry, and the one with the method Transcode.
    QTest::newRow("no height") << 1 << 0 << true << false << u"Transcode"_s
                               << QStringList{u"Auto"_s, u"Original"_s} << -1 << 1 << false;
}

void TestPlayerPanels::sections()
{
    QFETCH(int, files);
    QFETCH(int, height);
    QFETCH(bool, reduction);
    QFETCH(bool, party);
    QFETCH(QString, method);
    QFETCH(QStringList, qualities);
    QFETCH(int, versionFocus);
    QFETCH(int, speedFocus);
    QFETCH(bool, badPicture);
    SettingsPanelInputs in;
    for (int i = 0; i < files; ++i)
        in.info.files << PlayableFile::fromJson(panelFile(u"f"_s + QString::number(i), height));
    // Taking the last file, not the first, shows that the focus follows the current file: with two
    // files it must land on index 1.
    in.file = in.info.files.last();
    in.info.qualityReduction = reduction;
    in.method = method;
    in.speedShown = !party;
    in.settings = &settings();
    // Built straight from its inputs, without a page, server or dialog, so the rows depend on
    // nothing but the values above.
    SettingsPanelState panel(in);
    QCOMPARE(panel.versions().size(), files < 2 ? 0 : files);
    QCOMPARE(focused(panel.versions()), versionFocus);
    QCOMPARE(labels(panel.qualities()), qualities);
    // The qualities never ask for the focus in these cases, even when they are shown.
    QCOMPARE(focused(panel.qualities()), -1);
    QCOMPARE(panel.speeds().isEmpty(), party);
    QCOMPARE(focused(panel.speeds()), speedFocus);
    QCOMPARE(panel.badPictureShown(), badPicture);
    if (!party)
        QCOMPARE(labels(panel.speeds()), (QStringList{u"0.75×"_s, u"Normal"_s, u"1.25×"_s, u"1.5×"_s, u"2×"_s}));
}

void TestPlayerPanels::autoLabelFollowsTheCappedTranscode_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("label");
    // Both rows get the same answer apart from the method, including a height of 720. Only a
    // transcode makes that height the one being watched, so only there does Auto name it.
    QTest::newRow("Transcode") << u"Transcode"_s << u"Auto · 720p"_s;
    QTest::newRow("DirectPlay") << u"DirectPlay"_s << u"Auto"_s;
}

void TestPlayerPanels::autoLabelFollowsTheCappedTranscode()
{
    QFETCH(QString, method);
    QFETCH(QString, label);
    // Must come before open(): the page reads the remembered cap when it starts, and the first
    // request then carries 4000.
    AutoQuality::remember(4000);
    m_bed->start() = [method](const RecordedRequest &) {
        return Reply::json(QJsonObject{{u"method"_s, method}, {u"url"_s, u"/stream/clip.mp4"_s},
                                       {u"sessionId"_s, u"s1"_s}, {u"fileId"_s, u"f1"_s}, {u"height"_s, 720}});
    };
    auto state = open();
    QVERIFY(state);
    QCOMPARE(starts().first().json()[u"maxBitrateKbps"_s].toInt(), 4000);
    state->panels()->openSettings();
    QVERIFY(asked(1));
    QCOMPARE(m_dialogs->last().kind, u"playerPanel"_s);
    QCOMPARE(labels(panel<SettingsPanelState>()->qualities()).first(), label);
}

void TestPlayerPanels::unchangedChoicesSendNothing_data()
{
    QTest::addColumn<bool>("fixed");  // a fixed height chosen first
    QTest::addColumn<QString>("pick"); // "version", "quality"
    // Version 0 is f1, the file already playing, and quality 0 is Auto, which a fresh page uses.
    QTest::newRow("the current version") << false << u"version"_s;
    QTest::newRow("Auto while automatic") << false << u"quality"_s;
    QTest::newRow("the fixed height") << true << u"quality"_s;
}

void TestPlayerPanels::unchangedChoicesSendNothing()
{
    QFETCH(bool, fixed);
    QFETCH(QString, pick);
    // Two files are needed because a single one gives no version list to pick from.
    m_info[u"files"_s] = QJsonArray{tracksFile(u"f1"_s), panelFile(u"f2"_s, 1080)};
    auto state = open();
    QVERIFY(state);
    // Counts the start that opened the page; choosing a fixed quality first adds one more.
    int expected = 1;
    if (fixed) {
        auto choosing = fixtures::track(state->panels()->settingsPanel());
        QVERIFY(asked(1));
        // f1 has 90 lines, so the list holds just Auto and Original. Original counts as a fixed
        // choice, which is why autoQuality() turns false.
        panel<SettingsPanelState>()->pickQuality(1); // "Original"
        QVERIFY(QTest::qWaitFor([&] { return choosing->done; }, startTimeout));
        expected = 2;
        QCOMPARE(starts().size(), expected);
        QCOMPARE(state->autoQuality(), false);
    }
    auto choosing = fixtures::track(state->panels()->settingsPanel());
    // The earlier panel's request is still on record, so the second panel makes the count 2.
    QVERIFY(asked(fixed ? 2 : 1));
    auto *model = panel<SettingsPanelState>();
    if (pick == "version"_L1)
        model->pickVersion(0);
    else
        model->pickQuality(fixed ? 1 : 0);
    QVERIFY(QTest::qWaitFor([&] { return choosing->done; }, startTimeout));
    // Gives an unwanted request time to reach the server. Counting right after the panel closes
    // could miss it.
    QTest::qWait(50);
    QCOMPARE(starts().size(), expected);
}

void TestPlayerPanels::anotherVersionStartsWithItsTracks()
{
    // The defaults of f2, audio 4 and subtitle "x", differ from those of f1, audio 1 and no
    // subtitle. Finding them in the request proves that they were taken from the new file and not
    // carried over.
    m_info[u"files"_s] = QJsonArray{tracksFile(u"f1"_s),
                                    panelFile(u"f2"_s, 1080, {{u"defaultAudio"_s, 4}, {u"defaultSubtitle"_s, u"x"_s}})};
    auto state = open();
    QVERIFY(state);
    // Playback must have moved on from the beginning, so that the restart has a place to keep.
    QVERIFY(QTest::qWaitFor([&] { return state->currentPosition() > 0.5; }, startTimeout));
    auto choosing = fixtures::track(state->panels()->settingsPanel());
    QVERIFY(asked(1));
    QCOMPARE(labels(panel<SettingsPanelState>()->versions()), (QStringList{u"90p · H264"_s, u"1080p · H264"_s}));
    const double before = state->currentPosition();
    panel<SettingsPanelState>()->pickVersion(1);
    QVERIFY(QTest::qWaitFor([&] { return choosing->done; }, startTimeout));
    QCOMPARE(starts().size(), 2);
    const QJsonObject body = starts().last().json().toObject();
    QCOMPARE(body[u"fileId"_s].toString(), u"f2"_s);
    QCOMPARE(body[u"audioIndex"_s].toInt(), 4);
    QCOMPARE(body[u"subtitleKey"_s].toString(), u"x"_s);
    // The stream plays on between reading the position and the restart, so startSeconds may be
    // somewhat later than the value read before.
    QVERIFY2(std::abs(body[u"startSeconds"_s].toDouble() - before) < 0.6,
             qPrintable(QString::number(body[u"startSeconds"_s].toDouble())));
    QCOMPARE(state->file()->id, u"f2"_s);
}

void TestPlayerPanels::autoAfterAFixedHeightForgetsTheCap()
{
    m_info[u"files"_s] = QJsonArray{panelFile(u"f1"_s, 1080)};
    AutoQuality::remember(4000);
    auto state = open();
    QVERIFY(state);
    QCOMPARE(starts().last().json()[u"maxBitrateKbps"_s].toInt(), 4000);
    // 480p.
    auto fixing = fixtures::track(state->panels()->settingsPanel());
    QVERIFY(asked(1));
    // For 1080 lines the rows are Auto, Original, 720p and 480p, so index 3 is 480p.
    panel<SettingsPanelState>()->pickQuality(3);
    QVERIFY(QTest::qWaitFor([&] { return fixing->done; }, startTimeout));
    QCOMPARE(starts().last().json()[u"maxHeight"_s].toInt(), 480);
    // isNull() is false for a missing key, so the request must carry the field with an explicit
    // null. A fixed height therefore sends maxHeight 480 together with a null bitrate cap.
    QVERIFY(starts().last().json()[u"maxBitrateKbps"_s].isNull());
    // Auto again: a fresh adaptive state without a cap.
    auto automatic = fixtures::track(state->panels()->settingsPanel());
    QVERIFY(asked(2));
    QCOMPARE(selected(panel<SettingsPanelState>()->qualities()), 3);
    panel<SettingsPanelState>()->pickQuality(0);
    QVERIFY(QTest::qWaitFor([&] { return automatic->done; }, startTimeout));
    // One start for opening the page, one for 480p and one for going back to Auto.
    QCOMPARE(starts().size(), 3);
    QVERIFY(starts().last().json()[u"maxHeight"_s].isNull());
    QVERIFY(starts().last().json()[u"maxBitrateKbps"_s].isNull());
    // Nor does the next page start with the old cap.
    QCOMPARE(AutoQuality::remembered(), std::nullopt);
    // A second page on the same bed. It would pick up a remembered cap just as the first page did
    // with 4000, so the null below shows that the cap is gone for new pages too.
    auto next = open();
    QVERIFY(next);
    QVERIFY(starts().last().json()[u"maxBitrateKbps"_s].isNull());
}

void TestPlayerPanels::speedKeepsThePanelOpen()
{
    auto state = open();
    QVERIFY(state);
    auto choosing = fixtures::track(state->panels()->settingsPanel());
    QVERIFY(asked(1));
    auto *model = panel<SettingsPanelState>();
    // Index 3 of 0.75×, Normal, 1.25×, 1.5× and 2× is 1.5×. The model and the transport change
    // within the call, so both are checked without waiting.
    model->pickSpeed(3);
    QCOMPARE(selected(model->speeds()), 3);
    QCOMPARE(state->transport()->speed(), 1.5);
    // Leaves time for a panel that wrongly closes on a pick to do so, before checking that the
    // task still runs and the dialog is open.
    QTest::qWait(50);
    QVERIFY(!choosing->done);
    QCOMPARE(DialogService::instance()->openCount(), 1);
    // The speed reaches mpv a little later than the transport, so the property is read again until
    // it matches.
    QTRY_COMPARE(fixtures::wait(state->engine()->readProperties({u"speed"_s})).value(u"speed"_s).toDouble(), 1.5);
    model->close();
    QVERIFY(QTest::qWaitFor([&] { return choosing->done; }, startTimeout));
    QCOMPARE(starts().size(), 1);
}

void TestPlayerPanels::delayStepsAreClampedAndHeard()
{
    auto state = open();
    QVERIFY(state);
    auto choosing = fixtures::track(state->panels()->settingsPanel());
    QVERIFY(asked(1));
    auto *model = panel<SettingsPanelState>();
    QCOMPARE(model->delayText(), u"0 ms"_s);
    // One step is 10 ms. The setting changes within the call and the text is derived from it, with
    // a sign for values other than 0.
    model->delayDown();
    QCOMPARE(settings().audioDelayMs(), -10);
    QCOMPARE(model->delayText(), u"-10 ms"_s);
    // The player hears the change at once.
    QTRY_COMPARE(fixtures::wait(state->engine()->readProperties({u"audio-delay"_s})).value(u"audio-delay"_s).toDouble(),
                 -0.01);
    // Written to the settings and not through the panel, yet the text follows. 500 is the upper
    // limit: the step up that follows leaves it at 500 instead of 510.
    settings().setAudioDelayMs(500);
    QCOMPARE(model->delayText(), u"+500 ms"_s);
    model->delayUp();
    QCOMPARE(settings().audioDelayMs(), 500);
    QCOMPARE(model->delayText(), u"+500 ms"_s);
    model->close();
    QVERIFY(QTest::qWaitFor([&] { return choosing->done; }, startTimeout));
}

// --- the track sheet ----------------------------------------------------------

void TestPlayerPanels::trackLabels_data()
{
    QTest::addColumn<QJsonObject>("track");
    QTest::addColumn<bool>("subtitle");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("label");
    // A label joins language, title, then codec and channels with " · ". The codec is put in
    // capitals and 6 channels read as 5.1, which together give "AC3 5.1".
    QTest::newRow("commentary") << QJsonObject{{"index", 1}, {"language", "eng"}, {"title", "Commentary"},
                                               {"codec", "ac3"}, {"channels", 6}}
                                << false << u"en"_s << u"English · Commentary · AC3 5.1"_s;
    // A dash stands in for an unknown language, so the label is never empty even when the server
    // tells nothing but the index.
    QTest::newRow("nothing told") << QJsonObject{{"index", 1}} << false << u"en"_s << u"—"_s;
    // A language without a name of its own shows its code in capitals, and a channel count without
    // a usual layout name shows as a number with "ch".
    QTest::newRow("three channels") << QJsonObject{{"index", 1}, {"language", "pt"}, {"channels", 3}} << false
                                    << u"en"_s << u"PT · 3ch"_s;
    // The code "und" is treated like a missing language and gives the dash; 2 channels read as
    // 2.0.
    QTest::newRow("channels alone") << QJsonObject{{"index", 1}, {"language", "und"}, {"channels", 2}} << false
                                    << u"nl"_s << u"— · 2.0"_s;
    // The marks come last, forced before SDH. The next row shows that both the language name and
    // the mark follow the language passed in, not the language of the page.
    QTest::newRow("forced SDH") << QJsonObject{{"key", "k"}, {"language", "nl"}, {"title", "Signs"},
                                               {"forced", true}, {"hearingImpaired", true}}
                                << true << u"en"_s << u"Dutch · Signs · forced · SDH"_s;
    QTest::newRow("forced in Dutch") << QJsonObject{{"key", "k"}, {"language", "eng"}, {"forced", true}} << true
                                     << u"nl"_s << u"Engels · geforceerd"_s;
}

void TestPlayerPanels::trackLabels()
{
    QFETCH(QJsonObject, track);
    QFETCH(bool, subtitle);
    QFETCH(QString, language);
    QFETCH(QString, label);
    if (subtitle)
        QCOMPARE(TrackSheetState::subName(SubtitleInfo::fromJson(track), language), label);
    else
        QCOMPARE(TrackSheetState::audioName(AudioTrackInfo::fromJson(track), language), label);
}

void TestPlayerPanels::unchangedTracksSendNothing_data()
{
    QTest::addColumn<bool>("off"); // pick Off instead of the chosen audio
    // The page starts with audio row 0 and no subtitle, so picking that row or Off leaves the pair
    // of tracks as it was.
    QTest::newRow("the same pair") << false;
    QTest::newRow("Off when none was chosen") << true;
}

void TestPlayerPanels::unchangedTracksSendNothing()
{
    QFETCH(bool, off);
    auto state = open();
    QVERIFY(state);
    QCOMPARE(state->subtitleKey(), std::nullopt);
    auto choosing = fixtures::track(state->panels()->trackSheet());
    QVERIFY(asked(1));
    auto *sheet = panel<TrackSheetState>();
    QVERIFY(sheet->offSelected());
    QCOMPARE(selected(sheet->audioRows()), 0);
    // The chosen audio row takes the first focus as well as the selection.
    QCOMPARE(focused(sheet->audioRows()), 0);
    if (off)
        sheet->pickOff();
    else
        sheet->pickAudio(0);
    QVERIFY(QTest::qWaitFor([&] { return choosing->done; }, startTimeout));
    QTest::qWait(50);
    QCOMPARE(starts().size(), 1);
}

void TestPlayerPanels::directPlaySwitchesAudioInTheEngine()
{
    auto state = open();
    QVERIFY(state);
    auto choosing = fixtures::track(state->panels()->trackSheet());
    QVERIFY(asked(1));
    QCOMPARE(labels(panel<TrackSheetState>()->audioRows()), (QStringList{u"English"_s, u"Dutch"_s}));
    // Row 1 is stream 2. When playing directly the engine has both audio streams at hand, so it
    // switches by itself and the count of starts stays at 1.
    panel<TrackSheetState>()->pickAudio(1);
    QVERIFY(QTest::qWaitFor([&] { return choosing->done; }, startTimeout));
    QCOMPARE(starts().size(), 1);
    QCOMPARE(state->audioIndex(), std::optional<int>(2));
    // Asks mpv which audio track is really playing. The page's audioIndex() alone would show the
    // choice but not that the engine followed it.
    const auto values = fixtures::wait(state->engine()->readProperties({u"current-tracks/audio/lang"_s}));
    QCOMPARE(values.value(u"current-tracks/audio/lang"_s), u"nld"_s);
}

void TestPlayerPanels::restartsForOtherTracks_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("audioTrack");   // the stream index of the audio picked
    QTest::addColumn<bool>("subtitle");    // pick the subtitle instead
    // The server lists stream 7 but the clip has no such stream, so the engine cannot switch to it
    // and the page has to ask for a new start.
    QTest::newRow("an index libmpv lacks") << u"DirectPlay"_s << 7 << false;
    // Stream 2 does exist in the clip, and under DirectPlay the engine would switch to it. With a
    // transcode the same pick needs a new start.
    QTest::newRow("Transcode") << u"Transcode"_s << 2 << false;
    // Audio stays on stream 1 and only the subtitle changes, so the request must carry both:
    // audioIndex 1 and the key "s-en".
    QTest::newRow("a new subtitle") << u"DirectPlay"_s << 1 << true;
}

void TestPlayerPanels::restartsForOtherTracks()
{
    QFETCH(QString, method);
    QFETCH(int, audioTrack);
    QFETCH(bool, subtitle);
    QJsonObject file = tracksFile(u"f1"_s);
    QJsonArray audio = file[u"audio"_s].toArray();
    // Added behind streams 1 and 2, so stream 7 is row 2 of the sheet.
    audio.append(QJsonObject{{u"index"_s, 7}, {u"language"_s, u"deu"_s}});
    file[u"audio"_s] = audio;
    m_info[u"files"_s] = QJsonArray{file};
    m_bed->start() = [method](const RecordedRequest &request) {
        const QJsonObject body = request.json().toObject();
        return Reply::json(QJsonObject{{u"method"_s, method},
                                       {u"url"_s, u"/stream/tracks.mkv"_s},
                                       {u"sessionId"_s, u"s1"_s},
                                       {u"fileId"_s, u"f1"_s},
                                       {u"audioIndex"_s, body[u"audioIndex"_s]}});
    };
    auto state = open();
    QVERIFY(state);
    // Past the beginning, so that a restart from zero cannot be mistaken for one that kept its
    // place.
    QVERIFY(QTest::qWaitFor([&] { return state->currentPosition() > 0.5; }, startTimeout));
    auto choosing = fixtures::track(state->panels()->trackSheet());
    QVERIFY(asked(1));
    const double before = state->currentPosition();
    // The last place the engine reported before the restart began: the
    // track switch may take a while, and the stream plays on meanwhile.
    double reported = before;
    bool restarting = false;
    // The context object of the connection. It is declared after the variables the lambda
    // captures, so it is destroyed before them, and a late signal cannot reach locals that are
    // gone.
    QObject watch;
    connect(state.get(), &PlayerScreenState::positionChanged, &watch, [&] {
        // Latches once a start is under way. Positions reported after that may belong to the new
        // stream and must not raise the last known place of the old one.
        restarting = restarting || state->starting();
        if (!restarting)
            reported = std::max(reported, state->currentPosition());
    });
    if (subtitle)
        panel<TrackSheetState>()->pickSubtitle(0);
    else
        panel<TrackSheetState>()->pickAudio(audioTrack == 7 ? 2 : 1);
    QVERIFY(QTest::qWaitFor([&] { return choosing->done; }, startTimeout));
    QCOMPARE(starts().size(), 2);
    const QJsonObject body = starts().last().json().toObject();
    QCOMPARE(body[u"audioIndex"_s].toInt(), audioTrack);
    QCOMPARE(body[u"subtitleKey"_s].toString(), subtitle ? u"s-en"_s : QString());
    const double startSeconds = body[u"startSeconds"_s].toDouble();
    // Two bounds: not before the position read when the sheet opened, with 0.01 for rounding, and
    // within 0.05 seconds of the last place reported before the restart.
    QVERIFY2(startSeconds >= before - 0.01 && std::abs(startSeconds - reported) < 0.05,
             qPrintable(u"%1 (from %2, last reported %3)"_s.arg(startSeconds).arg(before).arg(reported)));
}

void TestPlayerPanels::tabsSwitchPanels()
{
    auto state = open();
    QVERIFY(state);
    auto choosing = fixtures::track(state->panels()->trackSheet());
    QVERIFY(asked(1));
    // The tab closes this sheet and opens the settings panel as a new dialog request, but the task
    // of the first call goes on. It ends only when the third panel is closed without a switch.
    panel<TrackSheetState>()->switchTab();
    QVERIFY(asked(2));
    QVERIFY(panel<SettingsPanelState>());
    panel<SettingsPanelState>()->switchTab();
    QVERIFY(asked(3));
    QVERIFY(panel<TrackSheetState>());
    panel<TrackSheetState>()->close();
    QVERIFY(QTest::qWaitFor([&] { return choosing->done; }, startTimeout));
    QCOMPARE(DialogService::instance()->openCount(), 0);
    QCOMPARE(starts().size(), 1);
}

// --- the subtitle search ------------------------------------------------------

void TestPlayerPanels::searchLanguages_data()
{
    QTest::addColumn<QString>("ui");
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<QStringList>("chips");
    QTest::addColumn<QString>("first");
    // Without preferences the chips are the interface language followed by English, named in the
    // interface language. With English as the interface language the two fall together into one
    // chip.
    QTest::newRow("Dutch, none preferred") << u"nl"_s << QStringList() << QStringList{u"Nederlands"_s, u"Engels"_s}
                                           << u"nl"_s;
    QTest::newRow("English, none preferred") << u"en"_s << QStringList() << QStringList{u"English"_s} << u"en"_s;
    // Preferred languages replace the defaults altogether. The code goes to the server as it was
    // given, "fre", while the chip shows a name or, for want of one, the code in capitals.
    QTest::newRow("preferred") << u"en"_s << QStringList{u"fre"_s, u"pt"_s} << QStringList{u"French"_s, u"PT"_s}
                               << u"fre"_s;
}

void TestPlayerPanels::searchLanguages()
{
    QFETCH(QString, ui);
    QFETCH(QStringList, preferred);
    QFETCH(QStringList, chips);
    QFETCH(QString, first);
    m_bed->server().route("GET", "/api/files/f1/subtitles/search", Reply::json(QJsonArray{}));
    auto api = std::make_shared<PlaybackApi>(m_bed->session().api(), m_bed->session().session().deviceProfile());
    SubtitleSearchState search(api, u"f1"_s, preferred, ui);
    QCOMPARE(labels(search.languageChips()), chips);
    QCOMPARE(selected(search.languageChips()), 0);
    search.search();
    // An empty result is only reported after an answer has come, so this also waits for the
    // request to be finished.
    QTRY_VERIFY(search.empty());
    // The search's own request: a stream request of an earlier test's
    // engine may still reach the server after it.
    const QList<RecordedRequest> searches = m_bed->requests(u"GET"_s, u"/api/files/f1/subtitles/search"_s);
    QVERIFY(!searches.isEmpty());
    QCOMPARE(searches.last().query.queryItemValue(u"language"_s), first);
}

void TestPlayerPanels::searchAnswers_data()
{
    QTest::addColumn<Reply>("reply");
    // The number of rows expected, where -1 stands for a failed search. That is kept apart from 0,
    // because empty() must be true for a search without hits and false for one that failed.
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("error");
    const QJsonObject hit{{"fileId", 9}, {"release", "<b>Film.2020</b>"}, {"uploader", "<i>me</i>"},
                          {"downloads", 12}, {"hashMatch", true}, {"machineTranslated", true}};
    // A JSON null counts as a list without hits, not as an error.
    QTest::newRow("null") << Reply::text("null", 200, "application/json") << 0 << QString();
    QTest::newRow("one hit") << Reply::json(QJsonArray{hit}) << 1 << QString();
    QTest::newRow("limit") << Reply::json(QJsonObject{{"error", "subtitles_limit"}}, 429) << -1
                           << u"The daily download limit is reached. Try again later."_s;
    // The id is the text "9" instead of a number. Such a hit makes the whole answer invalid; it is
    // not skipped or converted.
    QTest::newRow("no numeric fileId") << Reply::json(QJsonArray{QJsonObject{{"fileId", "9"}}}) << -1
                                       << u"Something went wrong (invalid_response)."_s;
}

void TestPlayerPanels::searchAnswers()
{
    QFETCH(Reply, reply);
    QFETCH(int, rows);
    QFETCH(QString, error);
    m_bed->server().route("GET", "/api/files/f1/subtitles/search", reply);
    auto api = std::make_shared<PlaybackApi>(m_bed->session().api(), m_bed->session().session().deviceProfile());
    SubtitleSearchState search(api, u"f1"_s, {u"en"_s}, u"en"_s);
    search.search();
    QVERIFY(search.searching());
    QTRY_VERIFY(!search.searching());
    QCOMPARE(search.errorMessage(), error);
    QCOMPARE(search.empty(), rows == 0);
    QCOMPARE(search.rows().size(), std::max(rows, 0));
    if (rows == 1) {
        const QVariantMap row = search.rows().first().toMap();
        // Server text stays as it came: the view shows it as plain text.
        QCOMPARE(row.value(u"title"_s).toString(), u"<b>Film.2020</b>"_s);
        // The order of the details is fixed: the match with this file, the downloads, machine
        // translation, then the uploader.
        QCOMPARE(row.value(u"detail"_s).toString(),
                 u"Fits this file · 12 downloads · machine translated · <i>me</i>"_s);
        QVERIFY(row.value(u"verified"_s).toBool());
    }
}

void TestPlayerPanels::slowAnswerOfAnOldLanguageIsDropped()
{
    const QJsonArray dutch{QJsonObject{{"fileId", 1}, {"release", "nl release"}}};
    const QJsonArray english{QJsonObject{{"fileId", 2}, {"release", "en release"}}};
    // The Dutch answer is held back until releaseHeld() while the English one goes out at once,
    // which turns the order of the answers around.
    m_bed->server().route("GET", "/api/files/f1/subtitles/search", [&](const RecordedRequest &request) {
        if (request.query.queryItemValue(u"language"_s) == "nl"_L1)
            return Reply::json(dutch).hold();
        return Reply::json(english);
    });
    auto api = std::make_shared<PlaybackApi>(m_bed->session().api(), m_bed->session().session().deviceProfile());
    SubtitleSearchState search(api, u"f1"_s, {}, u"nl"_s);
    search.search();
    // Chip 1 is English, since the interface language nl comes first. Choosing it starts a new
    // search by itself while the Dutch one is still open.
    search.chooseLanguage(1);
    QTRY_VERIFY(!search.searching());
    // The old language's answer comes last.
    QTRY_COMPARE(m_bed->server().count("GET", "/api/files/f1/subtitles/search"), 2);
    m_bed->server().releaseHeld();
    // Waits until the late answer has been dealt with. Without this the checks could pass simply
    // because it had not arrived yet.
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(search.language(), u"en"_s);
    QCOMPARE(search.rows().size(), 1);
    QCOMPARE(search.rows().first().toMap().value(u"title"_s).toString(), u"en release"_s);
}

void TestPlayerPanels::oneDownloadAtATime()
{
    const QJsonArray hits{QJsonObject{{"fileId", 1}, {"release", "a"}, {"language", "en"}},
                          QJsonObject{{"fileId", 2}, {"release", "b"}, {"language", "en"}}};
    m_bed->server().route("GET", "/api/files/f1/subtitles/search", Reply::json(hits));
    // The delay of 300 ms keeps the first download running while the test tries a second pick.
    m_bed->server().route("POST", "/api/files/f1/subtitles/download",
                          Reply::json(QJsonObject{{"error", "subtitles_unreachable"}}, 502).delay(300));
    auto api = std::make_shared<PlaybackApi>(m_bed->session().api(), m_bed->session().session().deviceProfile());
    SubtitleSearchState search(api, u"f1"_s, {u"en"_s}, u"en"_s);
    QSignalSpy finished(&search, &SubtitleSearchState::finished);
    search.search();
    QTRY_COMPARE(search.rows().size(), 2);
    search.pick(1);
    QVERIFY(search.downloading());
    QVERIFY(search.rows().at(1).toMap().value(u"busy"_s).toBool());
    // Ignored because a download is running: the server sees one request, and it carries fileId 2
    // of the row picked first.
    search.pick(0);
    QTRY_VERIFY(!search.downloading());
    QCOMPARE(m_bed->server().count(u"POST"_s, u"/api/files/f1/subtitles/download"_s), 1);
    QCOMPARE(m_bed->server().requests().last().json()[u"fileId"_s].toInt(), 2);
    QCOMPARE(search.errorMessage(), u"OpenSubtitles can't be reached right now."_s);
    // A failed download keeps the hits, so another can be tried without searching again, and
    // finished is not emitted.
    QCOMPARE(search.rows().size(), 2);
    QVERIFY(finished.isEmpty());
    // The rows react again; an answer that does not decode fails alike.
    m_bed->server().route("POST", "/api/files/f1/subtitles/download", Reply::json(QJsonObject{{"codec", "srt"}}));
    search.pick(0);
    QVERIFY(search.downloading());
    QTRY_VERIFY(!search.downloading());
    QCOMPARE(search.error(), u"invalid_response"_s);
    QVERIFY(finished.isEmpty());
}

void TestPlayerPanels::downloadedSubtitleReplacesItsEntry()
{
    m_info[u"files"_s] = QJsonArray{tracksFile(u"f1"_s), panelFile(u"f2"_s, 1080)};
    m_bed->server().route("GET", "/api/files/f1/subtitles/search",
                          Reply::json(QJsonArray{QJsonObject{{"fileId", 5}, {"release", "r"}}}));
    // The key equals that of the subtitle f1 already has. The download must therefore take the
    // place of that entry, leaving one subtitle with the new title instead of two.
    m_bed->server().route("POST", "/api/files/f1/subtitles/download",
                          Reply::json(QJsonObject{{"key", "s-en"}, {"language", "eng"}, {"title", "Online"}}));
    auto state = open();
    QVERIFY(state);
    auto choosing = fixtures::track(state->panels()->trackSheet());
    QVERIFY(asked(1));
    QVERIFY(panel<TrackSheetState>()->searchShown());
    // The search opens as a second dialog within the task of the track sheet, so that task ends
    // only after the download and the restart with the new subtitle.
    panel<TrackSheetState>()->searchOnline();
    QVERIFY(asked(2));
    QCOMPARE(m_dialogs->last().kind, u"subtitleSearch"_s);
    auto *search = panel<SubtitleSearchState>();
    QTRY_COMPARE(search->rows().size(), 1);
    search->pick(0);
    QVERIFY(QTest::qWaitFor([&] { return choosing->done; }, startTimeout));
    QCOMPARE(starts().size(), 2);
    QCOMPARE(starts().last().json()[u"subtitleKey"_s].toString(), u"s-en"_s);
    QCOMPARE(state->file()->subtitles.size(), 1);
    QCOMPARE(state->file()->subtitles.first().title, std::optional<QString>(u"Online"_s));

    // Another version and back: the downloaded subtitle is still offered.
    for (int version : {1, 0}) {
        // Dialog requests add up over the test, so the expected count is taken anew in each round:
        // 2 before the first switch and 3 before the second.
        const int count = int(m_dialogs->requests().size());
        auto switching = fixtures::track(state->panels()->settingsPanel());
        QVERIFY(asked(count + 1));
        panel<SettingsPanelState>()->pickVersion(version);
        QVERIFY(QTest::qWaitFor([&] { return switching->done; }, startTimeout));
    }
    QCOMPARE(state->file()->id, u"f1"_s);
    // The server's playback info still describes the old subtitle without a title, so "Online" can
    // only come from what the page kept for f1.
    QCOMPARE(state->file()->subtitles.size(), 1);
    QCOMPARE(state->file()->subtitles.first().title, std::optional<QString>(u"Online"_s));
}

void TestPlayerPanels::panelViewsShowTheirModels()
{
    QQuickWindow window;
    window.resize(1200, 800);
    window.show();
    // Items get active focus only in a window that is active, so the focus checks need a window
    // that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
    // One component serves both panels; the model passed in decides what it shows.
    QQmlComponent view(&m_bed->engine(), QUrl(u"qrc:/Orvelo/PlayerSidePanel.qml"_s));

    // The settings panel of a one-file item: the current speed's chip
    // takes the focus.
    SettingsPanelInputs in;
    in.info.files << PlayableFile::fromJson(panelFile(u"f1"_s, 1080));
    in.info.qualityReduction = true;
    in.file = in.info.files.first();
    in.method = u"DirectPlay"_s;
    in.settings = &settings();
    auto *settingsModel = new SettingsPanelState(in);
    std::unique_ptr<QObject> panel(view.createWithInitialProperties(
        {{u"model"_s, QVariant::fromValue(settingsModel)}, {u"parent"_s, QVariant::fromValue(window.contentItem())}}));
    QVERIFY2(panel, qPrintable(view.errorString()));
    // Hands the model to the panel, so panel.reset() deletes both. The view keeps a valid model
    // for as long as it exists.
    settingsModel->setParent(panel.get());
    QMetaObject::invokeMethod(panel.get(), "open");
    auto *content = panel->property("contentItem").value<QQuickItem *>();
    // The chips may be created after open() returns, so the item is waited for first and its focus
    // second. speed-1 is "Normal", the current speed.
    QTRY_VERIFY(fixtures::findItem(content, u"speed-1"_s));
    QTRY_VERIFY(fixtures::findItem(content, u"speed-1"_s)->hasActiveFocus());
    // Index 3 exists because 1080 lines give Auto, Original, 720p and 480p.
    QVERIFY(fixtures::findItem(content, u"quality-3"_s));
    QVERIFY(fixtures::findItem(content, u"badPicture"_s)->isVisible());
    QCOMPARE(panel->property("width").toDouble(), 420.0);
    // Removes the first panel before the second opens, so that it cannot hold on to the focus in
    // the shared window.
    panel.reset();

    // The track sheet: the chosen audio row takes the focus.
    auto *sheetModel = new TrackSheetState(PlaybackInfo(), PlayableFile::fromJson(tracksFile(u"f1"_s)), 2,
                                           std::nullopt, u"en"_s);
    std::unique_ptr<QObject> sheet(view.createWithInitialProperties(
        {{u"model"_s, QVariant::fromValue(sheetModel)}, {u"parent"_s, QVariant::fromValue(window.contentItem())}}));
    QVERIFY2(sheet, qPrintable(view.errorString()));
    sheetModel->setParent(sheet.get());
    QMetaObject::invokeMethod(sheet.get(), "open");
    content = sheet->property("contentItem").value<QQuickItem *>();
    QTRY_VERIFY(fixtures::findItem(content, u"audio-1"_s));
    QTRY_VERIFY(fixtures::findItem(content, u"audio-1"_s)->hasActiveFocus());
    QVERIFY(!fixtures::findItem(content, u"searchOnline"_s)->isVisible());
}

// The class with Q_OBJECT is declared in this .cpp file, so its generated moc code has to be
// included below, after the declaration.
ORVELO_TEST_MAIN(TestPlayerPanels)
#include "test_player_panels.moc"
