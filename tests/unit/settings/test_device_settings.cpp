// The device's settings pages on real QML and the fake server: appearance,
// video formats, sound with its delay row, subtitle style, connection,
// updates and info.
#include "test_program.h"
#include "core/net/api.h"
#include "core/net/connection_manager.h"
#include "core/session/clock.h"
#include "core/session/player_settings.h"
#include "core/session/session.h"
#include "core/style/palettes.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "settings/device/appearance_state.h"
#include "settings/choice_picker.h"
#include "settings/device/connection_state.h"
#include "settings/device/info_state.h"
#include "settings/categories/settings_catalogue.h"
#include "settings/device/sound_state.h"
#include "settings/device/subtitle_look_state.h"
#include "settings/device/updates_state.h"
#include "settings/device/video_formats_state.h"
#include "page_test_bed.h"
#include "task_wait.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QLocale>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::findItem;
using fixtures::Reply;

namespace {

// The keys these pages write, cleared after every test.
const QStringList deviceKeys{u"audio.output"_s,  u"audio.mode"_s,         u"audio.passthrough"_s, u"audio.delayMs"_s,
                             u"audio.night"_s,   u"subs.size"_s,          u"subs.color"_s,        u"subs.position"_s,
                             u"subs.background"_s, u"video.badCodecs"_s,  u"video.softwareCodecs"_s,
                             u"ui.theme"_s,      u"ui.language"_s,        u"updates.channel"_s,   u"updates.auto"_s,
                             u"connection.mode"_s, u"connection.directAtHome"_s};

// Returns the value of the first fact with that name. A missing fact gives "<absent>" and not an
// empty string, because the two mean different things here: infoFacts expects "Server version" to
// be present but empty, while lastChosenAfterCheckingAgain expects its row to be missing
// altogether.
QString factValue(const QVariantList &facts, const QString &name)
{
    for (const QVariant &fact : facts) {
        if (fact.toMap().value(u"name"_s).toString() == name)
            return fact.toMap().value(u"value"_s).toString();
    }
    return u"<absent>"_s;
}

// A wall clock that stands at 14:05 local time; its monotonic time is the
// real one, which the connection manager's earlier checks counted on.
class FixedWallClock : public Clock
{
public:
    // A QDateTime built from a date and a time alone is in local time, so the toLocalTime() in the
    // expectations leaves it at 14:05 in whatever zone the test runs.
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 5), QTime(14, 5)); }
};

// Builds an answer of the update endpoint. An empty latest or a false checksum leaves its key out
// of the object instead of sending an empty value, so the rows can cover answers that lack the
// field; the download address is always there.
QJsonObject offer(const QString &latest, bool available, bool downgrade, bool checksum)
{
    QJsonObject answer{{"channel", "Production"}, {"updateAvailable", available}, {"isDowngrade", downgrade},
                       {"downloadUrl", "/dl/setup"}};
    if (!latest.isEmpty())
        answer.insert("latest", latest);
    if (checksum)
        answer.insert("checksumUrl", "/dl/setup.sha256");
    return answer;
}

} // namespace

// The tests share one page test bed, and with it one session, one set of preferences and one fake
// server. A test prepares these, builds a page with body() or a state object on its own, and then
// reads the result back from the item, the state, the preferences or the server's request count. A
// page and a state object made in the test work on the same session, so a change through one shows
// in the other. Qt Test runs each slot once per row of the slot with the same name and _data
// added.
class TestDeviceSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    // Every device category's body builds.
    void bodiesBuild_data();
    void bodiesBuild();

    void videoFormats_data();
    void videoFormats();
    void tryAgainEmptiesThePage();

    void passthroughSwitches_data();
    void passthroughSwitches();
    void dtsOffOverSpdifStoresAc3Alone();
    void delayButtons_data();
    void delayButtons();
    void aDelayButtonDisabledByItsPressHandsTheFocusOn_data();
    void aDelayButtonDisabledByItsPressHandsTheFocusOn();
    void sliderStoresWholeMilliseconds_data();
    void sliderStoresWholeMilliseconds();
    void delayRowBreaksAt520_data();
    void delayRowBreaksAt520();
    void nightModeHeldUnderPassthrough();

    void swatchMarks_data();
    void swatchMarks();
    void previewSampleSize_data();
    void previewSampleSize();
    void subtitleTitleOnTheProfilePage();
    void unknownPaletteMarksTheFallback();
    void otherLanguageShowsNoLabel();
    void refusedThemeKeepsThePalette();

    void deviceAddressesAreIpv4Only_data();
    void deviceAddressesAreIpv4Only();
    void lastChosenAfterCheckingAgain();
    void checkingAgainTriesTheSavedAddresses();
    void directOffAddsTheNote();
    void modePickedDuringACheck();

    void checkResult_data();
    void checkResult();
    void failedCheckKeepsTheResult();
    void lockedChannel();
    void onlyTheNewestChannelsAnswer();

    void infoFacts();

private:
    // Both accessors go through m_bed, so they can be used only once initTestCase has created it.
    Session &session() { return m_bed->session().session(); }
    Prefs &prefs() { return m_bed->session().prefs(); }
    // A category's body in a shown window of that width.
    QQuickItem *body(const QString &id, int width = 700);

    // Members are destroyed in reverse order, so the body goes before its window and both go
    // before the bed whose session they use. Keep the three in this order.
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_body;
    // Registered with the message bar for the whole run, which is why it is a member and not a
    // local of initTestCase.
    QObject m_barHost;
};

void TestDeviceSettings::initTestCase()
{
    // Must come first: session() on the next line reaches through the bed.
    m_bed = std::make_unique<fixtures::PageTestBed>();
    session().setPalettes(Palettes::load());
    MessageBar::instance().addHost(&m_barHost);
    // Most expectations are literal English texts, so the locale is fixed instead of taken from
    // the machine.
    LTexts::instance().setLocale(u"en"_s);
}

// Runs after each test function and each data row, also when a failed check made the test return
// early. It resets the stored keys, the message bar, the recorded requests, the locale and the
// clock; a test that changes the server address, the address lister or the server's configuration
// puts those back itself.
void TestDeviceSettings::cleanup()
{
    // The item goes while its window still exists; the other way round the body would lose its
    // window while still alive.
    m_body.reset();
    m_window.reset();
    fixtures::PageTestBed::popAll();
    for (const QString &key : deviceKeys)
        prefs().remove(key);
    MessageBar::instance().dismiss();
    // Request counts start from zero in the next test, which lockedChannel (expects 0) and
    // onlyTheNewestChannelsAnswer (expects 2) depend on.
    m_bed->server().clearRequests();
    LTexts::instance().setLocale(u"en"_s);
    // Takes out the clock that lastChosenAfterCheckingAgain installs, which is a local of that
    // test.
    Clock::install(nullptr);
}

// Loads the category body into a window 900 high and picks the page by setting a category map that
// holds just the id. The returned pointer is owned by m_body, so it is valid until the next call
// or cleanup. It is null when the QML did not load, which is why callers check it first.
QQuickItem *TestDeviceSettings::body(const QString &id, int width)
{
    m_body = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/CategoryBody.qml"_s), {}, m_window, QSize(width, 900));
    if (m_body)
        m_body->setProperty("category", QVariantMap{{u"id"_s, id}});
    // Lets the page for the new category be built before a caller searches it for items.
    fixtures::settle();
    return m_body.get();
}

void TestDeviceSettings::bodiesBuild_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("page");
    QTest::newRow("appearance") << u"appearance"_s << u"appearanceBody"_s;
    QTest::newRow("video") << u"video"_s << u"videoBody"_s;
    QTest::newRow("sound") << u"sound"_s << u"soundBody"_s;
    QTest::newRow("subtitle style") << u"subtitleLook"_s << u"subtitlesBody"_s;
    QTest::newRow("connection") << u"connection"_s << u"connectionBody"_s;
    QTest::newRow("updates") << u"updates"_s << u"updatesBody"_s;
    QTest::newRow("info") << u"info"_s << u"infoBody"_s;
}

// Finding the page's own item is not enough: an item named bodyNotInBuild must be absent as well.
void TestDeviceSettings::bodiesBuild()
{
    QFETCH(QString, id);
    QFETCH(QString, page);
    QQuickItem *root = body(id);
    QVERIFY(root);
    QVERIFY(findItem(root, page));
    QVERIFY(!findItem(root, u"bodyNotInBuild"_s));
}

void TestDeviceSettings::videoFormats_data()
{
    QTest::addColumn<QStringList>("bad");
    QTest::addColumn<QStringList>("software");
    QTest::addColumn<QString>("formats"); // empty: no note

    QTest::newRow("stored order, software last") << QStringList{u"hevc@10"_s, u"av1"_s} << QStringList{u"h264"_s}
                                                 << u"HEVC 10-bit, AV1, H264"_s;
    // With several @ signs the name ends at the first and the bit depth starts after the last:
    // "a@b@12" gives "A 12-bit", and the "b" between them is dropped.
    QTest::newRow("first and last @") << QStringList{u"a@b@12"_s} << QStringList{} << u"A 12-bit"_s;
    // The h264 in the bad list is skipped, vc1 stands in both lists but is named once, and h264
    // then comes in through the software list. That leaves "VC1, H264".
    QTest::newRow("plain h264 is never bad; once each")
        << QStringList{u"h264"_s, u"vc1"_s} << QStringList{u"vc1"_s, u"h264"_s} << u"VC1, H264"_s;
    QTest::newRow("none") << QStringList{} << QStringList{} << QString();
}

void TestDeviceSettings::videoFormats()
{
    QFETCH(QStringList, bad);
    QFETCH(QStringList, software);
    QFETCH(QString, formats);
    prefs().setStringList(u"video.badCodecs"_s, bad);
    prefs().setStringList(u"video.softwareCodecs"_s, software);
    // Created after both lists are stored, so the note is built from this row's values.
    const VideoFormatsState video;
    QCOMPARE(video.note(), formats.isEmpty() ? QString() : L::of().text(u"devVideoNote"_s).arg(formats));
    // The comparison above takes its wording from the same text table as the state. This one
    // spells out the start of the English sentence, so a wrong table entry fails too.
    if (!formats.isEmpty())
        QVERIFY(video.note().startsWith(formats + u" did not play well on this device"_s));
}

// Follows one remembered codec through the whole path: the row shows, the button empties it, and
// the catalogue, built afresh afterwards, no longer lists the video category at all.
void TestDeviceSettings::tryAgainEmptiesThePage()
{
    session().player()->rememberBadCodec(u"hevc@10"_s);
    QQuickItem *root = body(u"video"_s);
    QVERIFY(root);
    QQuickItem *row = findItem(root, u"convertedRow"_s);
    QVERIFY(row && row->isVisible());
    // Emits the button's signal through the meta-object, so no mouse position or event delivery is
    // involved.
    QMetaObject::invokeMethod(findItem(root, u"videoTryAgain"_s), "clicked");
    fixtures::settle();
    QVERIFY(!row->isVisible());
    const QList<SettingsScreen::Category> catalogue = SettingsScreen::categories(L::of(), session());
    QVERIFY(std::none_of(catalogue.cbegin(), catalogue.cend(),
                         [](const SettingsScreen::Category &c) { return c.id == u"video"_s; }));
}

// The two lists run in the order ac3, eac3, dts, dtsHd, trueHd. With nothing stored, HDMI has the
// first three on and lets all five be switched. S/PDIF allows only ac3 and dts, so eac3 reads as
// off and disabled there.
void TestDeviceSettings::passthroughSwitches_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QList<bool>>("on");      // ac3, eac3, dts, dtsHd, trueHd
    QTest::addColumn<QList<bool>>("enabled");
    QTest::addColumn<bool>("note");

    QTest::newRow("HDMI") << u"hdmi"_s << QList<bool>{true, true, true, false, false}
                          << QList<bool>{true, true, true, true, true} << false;
    QTest::newRow("S/PDIF") << u"spdif"_s << QList<bool>{true, false, true, false, false}
                            << QList<bool>{true, false, true, false, false} << true;
}

// The page is built before the mode and output change, and the change comes from a separate
// SoundState. The checks therefore also prove that an open page follows the session and is not
// just right when first built.
void TestDeviceSettings::passthroughSwitches()
{
    QFETCH(QString, output);
    QFETCH(QList<bool>, on);
    QFETCH(QList<bool>, enabled);
    QFETCH(bool, note);
    QQuickItem *root = body(u"sound"_s);
    QVERIFY(root);
    QVERIFY(!findItem(root, u"passthroughFormats"_s)->isVisible());

    SoundState sound;
    sound.setMode(u"passthrough"_s);
    sound.setOutput(output);
    fixtures::settle();
    QVERIFY(findItem(root, u"passthroughFormats"_s)->isVisible());
    const QStringList formats{u"ac3"_s, u"eac3"_s, u"dts"_s, u"dtsHd"_s, u"trueHd"_s};
    for (int i = 0; i < formats.size(); ++i) {
        QQuickItem *row = findItem(root, u"format-"_s + formats[i]);
        QVERIFY2(row, qPrintable(formats[i]));
        QCOMPARE(row->property("checked").toBool(), on[i]);
        QCOMPARE(row->isEnabled(), enabled[i]);
    }
    QCOMPARE(findItem(root, u"spdifNote"_s)->isVisible(), note);
    // Showing them stores nothing.
    QVERIFY(!prefs().contains(u"audio.passthrough"_s));
}

// Over S/PDIF the formats in effect are ac3 and dts, so switching dts off stores exactly {ac3}.
// The eac3 that is on by default over HDMI must not slip into the stored list, although the user
// never touched it.
void TestDeviceSettings::dtsOffOverSpdifStoresAc3Alone()
{
    QQuickItem *root = body(u"sound"_s);
    QVERIFY(root);
    SoundState sound;
    sound.setMode(u"passthrough"_s);
    sound.setOutput(u"spdif"_s);
    fixtures::settle();
    QMetaObject::invokeMethod(findItem(root, u"format-dts"_s), "tap");
    fixtures::settle();
    QCOMPARE(prefs().stringList(u"audio.passthrough"_s), QStringList{u"ac3"_s});
    QVERIFY(!findItem(root, u"format-dts"_s)->property("checked").toBool());
}

// Each button is disabled where it could do nothing: minus at -500, plus at 500, Reset at 0. A
// positive value carries a plus sign, and any value other than 0 is drawn in the accent colour.
void TestDeviceSettings::delayButtons_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("lower");
    QTest::addColumn<bool>("raise");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accent");

    QTest::newRow("-500") << -500 << false << true << true << u"-500 ms"_s << true;
    QTest::newRow("0") << 0 << true << true << false << u"0 ms"_s << false;
    QTest::newRow("+40") << 40 << true << true << true << u"+40 ms"_s << true;
    QTest::newRow("500") << 500 << true << false << true << u"+500 ms"_s << true;
}

void TestDeviceSettings::delayButtons()
{
    QFETCH(int, delay);
    QFETCH(bool, lower);
    QFETCH(bool, raise);
    QFETCH(bool, reset);
    QFETCH(QString, text);
    QFETCH(bool, accent);
    session().player()->setAudioDelayMs(delay);
    QQuickItem *root = body(u"sound"_s);
    QVERIFY(root);
    QCOMPARE(findItem(root, u"delayLower"_s)->isEnabled(), lower);
    QCOMPARE(findItem(root, u"delayRaise"_s)->isEnabled(), raise);
    QCOMPARE(findItem(root, u"delayReset"_s)->isEnabled(), reset);
    QQuickItem *value = findItem(root, u"delayValue"_s);
    QCOMPARE(value->property("text").toString(), text);
    const OrveloPalette palette = session().palette();
    QCOMPARE(value->property("color").value<QColor>(), accent ? palette.bulb : palette.text);

    // A step from either end stays inside -500 ... 500.
    SoundState sound;
    // Traced for two rows: from 500 the raise stays at 500 and two lowers give 480; from -500 the
    // raise gives -490, the first lower -500, and the second stays there.
    sound.raise();
    QCOMPARE(session().player()->audioDelayMs(), std::min(delay + 10, 500));
    sound.lower();
    sound.lower();
    QCOMPARE(session().player()->audioDelayMs(), std::max(std::min(delay + 10, 500) - 20, -500));
}

// A step is 10, so -490 and 490 reach their end with one press and that press disables the button.
// Reset takes 40 to 0 and disables itself. Plus from 0 gives 10, which leaves it enabled.
void TestDeviceSettings::aDelayButtonDisabledByItsPressHandsTheFocusOn_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("disabled"); // by the press
    QTest::newRow("Reset") << 40 << u"delayReset"_s << true;
    QTest::newRow("minus to -500") << -490 << u"delayLower"_s << true;
    QTest::newRow("plus to +500") << 490 << u"delayRaise"_s << true;
    QTest::newRow("plus, still enabled") << 0 << u"delayRaise"_s << false;
}

void TestDeviceSettings::aDelayButtonDisabledByItsPressHandsTheFocusOn()
{
    QFETCH(int, delay);
    QFETCH(QString, button);
    QFETCH(bool, disabled);
    session().player()->setAudioDelayMs(delay);
    QQuickItem *root = body(u"sound"_s);
    QVERIFY(root);
    QQuickItem *pressed = findItem(root, button);
    QVERIFY(pressed);
    // The button has to hold the focus before the press, or there would be nothing to hand on and
    // the check at the end would say nothing about the press.
    pressed->forceActiveFocus();
    QVERIFY(pressed->hasActiveFocus());
    QVERIFY(QMetaObject::invokeMethod(pressed, "clicked"));
    fixtures::settle();
    QCOMPARE(!pressed->isEnabled(), disabled);
    // The slider of the same row takes the focus; a button still enabled
    // keeps it.
    const QQuickItem *focus = m_window->activeFocusItem();
    QVERIFY(focus);
    QQuickItem *slider = findItem(root, u"delaySlider"_s);
    QVERIFY(slider);
    // Walks up the parents, starting with the item itself. The item with active focus may be a
    // child inside the slider or button, so comparing it directly with either could fail although
    // the focus is right.
    const auto within = [](const QQuickItem *item, const QQuickItem *ancestor) {
        for (; item; item = item->parentItem()) {
            if (item == ancestor)
                return true;
        }
        return false;
    };
    QCOMPARE(within(focus, disabled ? slider : pressed), true);
}

// Rounding goes to the nearest whole number with halves away from zero, so -0.5 is stored as -1
// and not 0. A position past the range is held at its end: 900 becomes 500.
void TestDeviceSettings::sliderStoresWholeMilliseconds_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("stored");
    QTest::newRow("123.4") << 123.4 << 123;
    QTest::newRow("-0.5 away from zero") << -0.5 << -1;
    QTest::newRow("beyond the end") << 900.0 << 500;
}

void TestDeviceSettings::sliderStoresWholeMilliseconds()
{
    QFETCH(double, position);
    QFETCH(int, stored);
    SoundState sound;
    sound.slide(position);
    // Read from the preferences and not from the state, to prove that what is stored is a whole
    // number.
    QCOMPARE(prefs().integer(u"audio.delayMs"_s), std::optional<qint64>(stored));
}

void TestDeviceSettings::delayRowBreaksAt520_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("oneLine");
    QTest::newRow("520") << 520 << true;
    QTest::newRow("519") << 519 << false;
}

// The width is set on the body item itself while the window stays 700 wide, so the limit can be
// tested to the pixel.
void TestDeviceSettings::delayRowBreaksAt520()
{
    QFETCH(int, width);
    QFETCH(bool, oneLine);
    QQuickItem *root = body(u"sound"_s);
    QVERIFY(root);
    root->setWidth(width);
    fixtures::settle();
    QQuickItem *row = findItem(root, u"delayRow"_s);
    // Makes sure the row takes the full width given. Were it narrower, 519 and 520 would no longer
    // be the two sides of the limit.
    QCOMPARE(row->width(), qreal(width));
    // Controls at y 0 share the line with the label; when the row breaks they move down and y is
    // above 0.
    QCOMPARE(findItem(root, u"delayControls"_s)->y() == 0, oneLine);
}

// Night mode has to be switched on first, because passthrough disables the switch. It then stays
// checked but cannot be changed.
void TestDeviceSettings::nightModeHeldUnderPassthrough()
{
    QQuickItem *root = body(u"sound"_s);
    QQuickItem *night = findItem(root, u"nightMode"_s);
    QVERIFY(night);
    QMetaObject::invokeMethod(night, "tap");
    fixtures::settle();
    QVERIFY(night->property("checked").toBool());
    SoundState sound;
    sound.setMode(u"passthrough"_s);
    fixtures::settle();
    QVERIFY(night->property("checked").toBool());
    QVERIFY(!night->isEnabled());
    // The state refuses the change as well, not just the disabled switch, so the stored choice
    // survives a call that does not come from the page.
    sound.setNightMode(false);
    QVERIFY(session().player()->nightMode());
}

// An invalid variant means that nothing is stored for the row. With marked at -1 the comparison
// with the index is false for every swatch, so a colour outside the row must leave all five
// unmarked.
void TestDeviceSettings::swatchMarks_data()
{
    QTest::addColumn<QVariant>("stored"); // none: never stored
    QTest::addColumn<int>("marked");      // -1: none
    QTest::newRow("never stored: white") << QVariant() << 0;
    QTest::newRow("yellow") << QVariant(qint64(0xFFFFE45C)) << 1;
    QTest::newRow("another colour") << QVariant(qint64(0xFF123456)) << -1;
}

void TestDeviceSettings::swatchMarks()
{
    QFETCH(QVariant, stored);
    QFETCH(int, marked);
    // fromRgba keeps the alpha byte, so the stored value comes back whole when it is compared with
    // a swatch.
    if (stored.isValid())
        session().player()->setSubtitleColor(QColor::fromRgba(QRgb(stored.toLongLong())));
    QQuickItem *root = body(u"subtitleLook"_s);
    QVERIFY(root);
    for (int i = 0; i < 5; ++i) {
        QQuickItem *disc = findItem(findItem(root, u"swatch-%1"_s.arg(i)), u"swatchDisc"_s);
        QVERIFY(disc);
        QCOMPARE(disc->property("marked").toBool(), i == marked);
    }
    // A swatch stores its colour.
    QMetaObject::invokeMethod(findItem(root, u"swatch-3"_s), "tap");
    QCOMPARE(session().player()->subtitleColor().rgba(), QRgb(0xFF7CE8FF));
}

// The sizes hold for a preview 200 high, where extra large is 1.55 times medium: 32 * 1.55 = 49.6.
void TestDeviceSettings::previewSampleSize_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<double>("fontSize");
    QTest::newRow("medium") << u"medium"_s << 32.0;
    QTest::newRow("extra large") << u"extraLarge"_s << 49.6;
}

void TestDeviceSettings::previewSampleSize()
{
    QFETCH(QString, size);
    QFETCH(double, fontSize);
    SubtitleLookState look;
    look.setSize(size);
    // A preview 640 wide is 200 high.
    QQuickItem *root = body(u"subtitleLook"_s, 640 + 32);
    QQuickItem *preview = findItem(root, u"subtitlePreview"_s);
    QVERIFY(preview);
    QCOMPARE(preview->height(), 200.0);
    // QCOMPARE compares doubles with a small relative tolerance, so a computed 49.6 need not match
    // to the last bit.
    QCOMPARE(preview->property("fontSize").toDouble(), fontSize);
}

// The same section appears in two places. In the device category its own title stays hidden, while
// on the profile page the title has to show.
void TestDeviceSettings::subtitleTitleOnTheProfilePage()
{
    QQuickItem *catalogue = body(u"subtitleLook"_s);
    QVERIFY(!findItem(catalogue, u"sectionTitle"_s)->isVisible());
    // Assigning m_body deletes the first page, so the catalogue pointer must not be used from here
    // on.
    m_body = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/ProfileSettingsScreen.qml"_s), {}, m_window);
    fixtures::settle();
    QQuickItem *section = findItem(m_body.get(), u"subtitleStyleSection"_s);
    QVERIFY(section);
    QQuickItem *title = findItem(section, u"sectionTitle"_s);
    QVERIFY(title->isVisible());
    QCOMPARE(title->property("text").toString(), u"Subtitle style"_s);
}

// With an id that no palette has, the palette marked active must be the one byId gives for no id
// at all. Comparing the whole list of active ids catches both no mark and a second one.
void TestDeviceSettings::unknownPaletteMarksTheFallback()
{
    prefs().setString(u"ui.theme"_s, u"no-such-palette"_s);
    const AppearanceState appearance;
    const QString fallback = session().palettes().byId(std::nullopt).id;
    QStringList active;
    for (const QVariant &palette : appearance.palettes()) {
        if (palette.toMap().value(u"active"_s).toBool())
            active.append(palette.toMap().value(u"id"_s).toString());
    }
    QCOMPARE(active, QStringList{fallback});
    // The unknown id neither adds an entry to the choices nor removes one.
    QCOMPARE(appearance.palettes().size(), session().palettes().list().size());
}

// A stored language that the picker does not offer leaves the label empty instead of naming a
// wrong choice. Once an offered one is stored, the picker already on the page shows it without
// being built again.
void TestDeviceSettings::otherLanguageShowsNoLabel()
{
    prefs().setString(u"ui.language"_s, u"de"_s);
    QQuickItem *root = body(u"appearance"_s);
    QQuickItem *language = findItem(root, u"language"_s);
    QVERIFY(language);
    auto *picker = language->property("picker").value<ChoicePicker *>();
    QVERIFY(picker);
    QCOMPARE(picker->currentLabel(), QString());
    prefs().setString(u"ui.language"_s, u"nl"_s);
    // The preference was written straight to the store, so the test itself tells the session's
    // listeners about the change.
    Q_EMIT session().changed();
    QCOMPARE(picker->currentLabel(), u"Nederlands"_s);
}

void TestDeviceSettings::refusedThemeKeepsThePalette()
{
    const QString before = session().themeId();
    QString other;
    // Ends with the last palette whose id differs from the current one; which one it is does not
    // matter, only that the choice is a real change.
    for (const OrveloPalette &palette : session().palettes().list()) {
        if (palette.id != before)
            other = palette.id;
    }
    m_bed->server().route(u"PUT"_s, u"/api/auth/me/preferences"_s, Reply::error(u"server_error"_s, 500));
    AppearanceState appearance;
    appearance.setTheme(other);
    // The request runs asynchronously, so the test waits for the message. Once it shows, the
    // refusal has arrived, and checking the theme after that cannot pass just because the answer
    // was still on its way.
    QTRY_VERIFY(MessageBar::instance().shown());
    QCOMPARE(MessageBar::instance().text(), errorText(L::of(), u"server_error"_s));
    QCOMPARE(session().themeId(), before);
}

// IPv6 addresses are left out and the others keep their order. With none left the part before the
// separator is empty, so the line begins with " · ".
void TestDeviceSettings::deviceAddressesAreIpv4Only_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("shown");
    QTest::newRow("IPv6 only") << QStringList{u"fe80::1"_s, u"2001:db8::5"_s} << u" · not in the home network"_s;
    QTest::newRow("both") << QStringList{u"2001:db8::5"_s, u"192.168.1.5"_s, u"10.0.0.2"_s}
                          << u"192.168.1.5, 10.0.0.2 · in the home network"_s;
}

void TestDeviceSettings::deviceAddressesAreIpv4Only()
{
    QFETCH(QStringList, addresses);
    QFETCH(QString, shown);
    ConnectionManager *manager = session().connection();
    // The lister captures the addresses by value, because the manager keeps it after this
    // statement and calls it later.
    manager->setAddressLister([addresses] {
        QList<QHostAddress> list;
        for (const QString &address : addresses)
            list.append(QHostAddress(address));
        return std::optional<QList<QHostAddress>>(list);
    });
    ConnectionState connection; // looks at the device's addresses
    QTRY_COMPARE(factValue(connection.facts(), u"This device"_s), shown);
    // The manager is shared by all tests. Putting the home network back is not enough: it has to
    // look again, or it would still hold this row's addresses.
    manager->setAddressLister(fixtures::homeNetwork());
    fixtures::wait(manager->checkDevice());
}

void TestDeviceSettings::lastChosenAfterCheckingAgain()
{
    FixedWallClock clock;
    Clock::install(&clock);
    ConnectionManager *manager = session().connection();
    // Earlier tests may have left a choice on the shared manager, and the absent row is the
    // starting point here.
    manager->setLastChosen(std::nullopt, std::nullopt);
    ConnectionState connection;
    QCOMPARE(factValue(connection.facts(), u"Last chosen"_s), u"<absent>"_s);

    // No server answers: nothing is recorded.
    const QString base = session().api()->baseUrl();
    // Nothing is expected to listen on port 1 of this machine, so the check fails without reaching
    // the fake server.
    session().api()->setBase(u"http://127.0.0.1:1"_s);
    fixtures::wait(connection.runRecheck());
    session().api()->setBase(base);
    QCOMPARE(factValue(connection.facts(), u"Last chosen"_s), u"<absent>"_s);

    fixtures::wait(connection.runRecheck());
    QVERIFY(!connection.busy());
    // The expected time is formatted by QLocale and not written out: English uses a 12-hour form
    // such as 2:05 PM, whose exact spacing depends on Qt's locale data.
    const QString time = QLocale(u"en"_s).toString(clock.now().toLocalTime().time(), QLocale::ShortFormat);
    QCOMPARE(factValue(connection.facts(), u"Last chosen"_s), time + u", checked by you"_s);
    // The same state answers in Dutch without another check, so both the row's name and its value
    // are put into words when the facts are read.
    LTexts::instance().setLocale(u"nl"_s);
    QCOMPARE(factValue(connection.facts(), u"Laatst gekozen"_s),
             QLocale(u"nl"_s).toString(clock.now().toLocalTime().time(), QLocale::ShortFormat)
                 + u", door jou gecontroleerd"_s);
}

// The saved addresses are not among the keys that cleanup removes, so the test keeps the old list
// and puts it back itself.
void TestDeviceSettings::checkingAgainTriesTheSavedAddresses()
{
    // The address in use answers no more; the server is still reachable at
    // an address the device saved, which "Check again" finds.
    const QString base = session().api()->baseUrl();
    const QString savedKey = QString::fromLatin1(Session::addressesKey);
    const std::optional<QStringList> saved = prefs().stringList(savedKey);
    prefs().setStringList(savedKey, {base});
    session().api()->setBase(u"http://127.0.0.1:1"_s);
    ConnectionState connection;
    fixtures::wait(connection.runRecheck());
    // The result is copied and everything restored before the comparison at the end. QCOMPARE
    // returns from the test when it fails, and the shared session would otherwise keep the wrong
    // address.
    const QString reached = session().api()->baseUrl();
    session().api()->setBase(base);
    // If no list was stored before, the key is removed; writing an empty list instead would leave
    // a different state behind.
    if (saved)
        prefs().setStringList(savedKey, *saved);
    else
        prefs().remove(savedKey);
    QCOMPARE(reached, base);
}

void TestDeviceSettings::directOffAddsTheNote()
{
    ConnectionManager *manager = session().connection();
    const QString note = L::of().text(u"devDirectOff"_s);
    ConnectionState connection;
    QVERIFY(!connection.routeLine().contains(note));
    // Only the last argument carries news here: false adds the note after a space at the end of
    // the route line. The call with true below takes it away again and also leaves the shared
    // manager as it was.
    manager->learn(std::nullopt, std::nullopt, std::nullopt, false);
    QVERIFY(connection.routeLine().endsWith(u' ' + note));
    manager->learn(std::nullopt, std::nullopt, std::nullopt, true);
    QVERIFY(!connection.routeLine().contains(note));
}

void TestDeviceSettings::modePickedDuringACheck()
{
    // The probe answers slowly, so the check is still running when the
    // preference is picked.
    m_bed->server().route(u"GET"_s, u"/api/info"_s, Reply::json(QJsonObject{{"version", "1"}}).delay(300));
    ConnectionManager *manager = session().connection();
    ConnectionState connection;
    auto check = connection.runRecheck();
    QVERIFY(connection.busy());
    // Taken right after the start, this is 0 or 1, depending on whether the request has reached
    // the server yet. The comparison at the end uses max(probes, 1), so either way it asks for
    // exactly one probe and fails if picking the mode sent another.
    const int probes = m_bed->server().count(u"GET"_s, u"/api/info"_s);
    connection.setMode(u"external"_s);
    fixtures::settle();
    // The preference is stored and shown at once, without waiting for the check that is still
    // running.
    QCOMPARE(prefs().string(u"connection.mode"_s), std::optional<QString>(u"external"_s));
    QCOMPARE(connection.mode(), u"external"_s);
    fixtures::wait(std::move(check));
    QVERIFY(!connection.busy());
    // The manager's own check was skipped: the decision is the one asked for.
    QCOMPARE(manager->lastReason(), std::optional<ConnectionReason>(ConnectionReason::Manual));
    QCOMPARE(m_bed->server().count(u"GET"_s, u"/api/info"_s), std::max(probes, 1));
    // Takes the 300 ms delay off again for the tests that follow.
    m_bed->server().route(u"GET"_s, u"/api/info"_s, Reply::json(QJsonObject{{"version", "1"}}));
}

// Install is offered for an update and for a downgrade alike, but not without a checksum address.
// With neither flag set there is no button even though the checksum is there.
void TestDeviceSettings::checkResult_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("install"); // empty: no install button

    // The offer stands on the flags and the addresses alone; the version
    // reads as empty.
    QTest::newRow("no latest, whatever the flags") << offer({}, true, true, true)
                                                   << u"No version available on this channel yet."_s << u"Install "_s;
    QTest::newRow("available without checksum") << offer(u"2.0"_s, true, false, false)
                                                << u"Version 2.0 is available."_s << QString();
    QTest::newRow("available") << offer(u"2.0"_s, true, false, true) << u"Version 2.0 is available."_s
                               << u"Install 2.0"_s;
    QTest::newRow("downgrade") << offer(u"0.9"_s, false, true, true)
                               << u"Version 0.9 is the current version on this channel."_s << u"Install 0.9"_s;
    QTest::newRow("latest") << offer(u"1"_s, false, false, true) << u"You have the latest version."_s << QString();
}

void TestDeviceSettings::checkResult()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QString, line);
    QFETCH(QString, install);
    m_bed->server().route(u"GET"_s, u"/api/clients/update"_s, Reply::json(answer));
    QQuickItem *root = body(u"updates"_s);
    QVERIFY(root);
    QMetaObject::invokeMethod(findItem(root, u"checkForUpdates"_s), "clicked");
    // The answer comes asynchronously, so the line is polled. The checks below rely on it having
    // changed, since the button and the enabled state follow the same answer.
    QTRY_COMPARE(findItem(root, u"updateResult"_s)->property("text").toString(), line);
    QQuickItem *button = findItem(root, u"installUpdate"_s);
    QCOMPARE(button->isVisible(), !install.isEmpty());
    if (!install.isEmpty())
        QCOMPARE(button->property("text").toString(), install);
    QVERIFY(findItem(root, u"checkForUpdates"_s)->isEnabled());
}

// One state goes through four checks: a good answer, a refusal, a malformed answer and a good one
// again. The first result has to outlive both failures, with its line and its install label.
void TestDeviceSettings::failedCheckKeepsTheResult()
{
    UpdatesState updates;
    m_bed->server().route(u"GET"_s, u"/api/clients/update"_s, Reply::json(offer(u"2.0"_s, true, false, true)));
    fixtures::wait(updates.runCheck());
    // A refusal and a malformed answer: the error shows, the result stays.
    m_bed->server().route(u"GET"_s, u"/api/clients/update"_s, Reply::error(u"no_updates_here"_s, 503));
    fixtures::wait(updates.runCheck());
    QCOMPARE(updates.error(), u"no_updates_here"_s);
    QCOMPARE(updates.resultLine(), u"Version 2.0 is available."_s);
    // The flag is a string where a boolean belongs, so the answer parses as JSON but is still
    // rejected as invalid_response.
    m_bed->server().route(u"GET"_s, u"/api/clients/update"_s, Reply::json(QJsonObject{{"updateAvailable", "yes"}}));
    fixtures::wait(updates.runCheck());
    QCOMPARE(updates.error(), u"invalid_response"_s);
    QCOMPARE(updates.installLabel(), u"Install 2.0"_s);
    QVERIFY(!updates.busy());
    // The next check clears the error.
    m_bed->server().route(u"GET"_s, u"/api/clients/update"_s, Reply::json(offer(u"2.0"_s, false, false, true)));
    fixtures::wait(updates.runCheck());
    QCOMPARE(updates.error(), QString());
    QCOMPARE(updates.resultLine(), u"You have the latest version."_s);
}

// A locked channel wins over the stored one: "Test" stays in the preferences, while the session
// and the page use the configured default.
void TestDeviceSettings::lockedChannel()
{
    fixtures::SignedInSession &f = m_bed->session();
    f.server().route(u"GET"_s, u"/api/clients/config"_s,
                     Reply::json(QJsonObject{{"lockChannel", true}, {"defaultChannel", "Production"}}));
    fixtures::wait(session().refreshConfig());
    prefs().setString(u"updates.channel"_s, u"Test"_s);
    QQuickItem *root = body(u"updates"_s);
    QVERIFY(root);
    QQuickItem *channel = findItem(root, u"channel"_s);
    QVERIFY(!channel->isEnabled());
    QCOMPARE(channel->property("current").toInt(), 0); // Production
    QVERIFY(findItem(root, u"channelLocked"_s)->isVisible());
    UpdatesState updates;
    // Under the lock a pick is ignored: the channel stays Production and no check goes out. The
    // count of 0 also shows that opening the page does not check by itself.
    updates.pickChannel(u"Test"_s);
    fixtures::settle();
    QCOMPARE(prefs().string(u"updates.channel"_s), std::optional<QString>(u"Test"_s));
    QCOMPARE(session().channel(), u"Production"_s);
    QCOMPARE(f.server().count(u"GET"_s, u"/api/clients/update"_s), 0);
    // An empty configuration lifts the lock, which would otherwise hold for the tests after this
    // one.
    f.server().route(u"GET"_s, u"/api/clients/config"_s, Reply::json(QJsonObject()));
    fixtures::wait(session().refreshConfig());
}

void TestDeviceSettings::onlyTheNewestChannelsAnswer()
{
    // Production answers late, Test at once.
    m_bed->server().route(u"GET"_s, u"/api/clients/update"_s, [](const fixtures::RecordedRequest &request) {
        const bool test = request.query.queryItemValue(u"channel"_s) == u"Test"_s;
        Reply reply = Reply::json(test ? offer(u"0.9"_s, false, true, true) : offer(u"2.0"_s, true, false, true));
        if (!test)
            reply.delay(300);
        return reply;
    });
    UpdatesState updates;
    auto first = updates.runCheck();
    QVERIFY(updates.busy());
    // Picking a channel starts a check of its own, which overtakes the first. Test's 0.9 arrives
    // while Production's answer is still held back, and the state is no longer busy although the
    // first task has not finished.
    updates.pickChannel(u"Test"_s);
    QCOMPARE(session().channel(), u"Test"_s);
    QTRY_COMPARE(updates.installLabel(), u"Install 0.9"_s);
    QVERIFY(!updates.busy());
    // Waits until the late Production answer has come in. Only then do the checks below prove that
    // its 2.0 was dropped and did not replace 0.9.
    fixtures::wait(std::move(first));
    QCOMPARE(m_bed->server().count(u"GET"_s, u"/api/clients/update"_s), 2);
    QCOMPARE(updates.installLabel(), u"Install 0.9"_s);
    QCOMPARE(updates.resultLine(), u"Version 0.9 is the current version on this channel."_s);
    QVERIFY(!updates.busy());
}

// Reads the facts of the signed-in test session, with no page involved.
void TestDeviceSettings::infoFacts()
{
    InfoState info;
    QVariantList facts = info.facts();
    // The test session's device: "pc", "Linux", version "1", no build number.
    QCOMPARE(factValue(facts, u"App version"_s), u"1 () · Production"_s);
    QCOMPARE(factValue(facts, u"Server"_s), u"Orvelo · "_s + InfoState::withoutScheme(session().api()->baseUrl()));
    // The expectation above uses withoutScheme itself, so it could not notice a scheme left in
    // place; this check does not depend on that function.
    QVERIFY(!factValue(facts, u"Server"_s).contains(u"http"_s));
    // A configuration without serverVersion: empty, though the probe knew one.
    QCOMPARE(factValue(facts, u"Server version"_s), QString());
    QCOMPARE(factValue(facts, u"Device"_s), u"pc · Linux"_s);
    QCOMPARE(factValue(facts, u"Signed in as"_s), u"anna · "_s + session().me()->profile.name);
    QCOMPARE(info.version(), u"v1"_s);
    QVERIFY(info.hasApi());
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated
// .moc has to be included after it or the test would not link.
ORVELO_TEST_MAIN(TestDeviceSettings)
#include "test_device_settings.moc"
