// The settings screen's two layouts on real QML: the width that chooses
// them, the focus moving through the category list, into the pane and
// back with the back keys (which the shell then no longer sees), the
// category that leaves the catalogue, and the category pages of the
// narrow layout.
#include "test_program.h"
#include "core/nav/navigator.h"
#include "core/session/player_settings.h"
#include "core/session/session.h"
#include "kit/focus/focus_navigator.h"
#include "kit/focus/focus_node.h"
#include "l10n/l_texts.h"
#include "settings/categories/settings_back.h"
#include "settings/categories/settings_two_pane_state.h"
#include "page_test_bed.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::findItem;

namespace {

// The settings screen inside an item that stands for the shell: it counts
// the back keys that reach it.
const char *const screenHost = R"(
import QtQuick
import Orvelo
FocusScope {
    id: root
    property int backPresses: 0
    property int backReleases: 0
    Keys.onPressed: (event) => { if (event.key === Qt.Key_Escape) { root.backPresses++; event.accepted = true } }
    Keys.onReleased: (event) => { if (event.key === Qt.Key_Escape) { root.backReleases++; event.accepted = true } }
    SettingsScreen {
        objectName: "screen"
        width: root.width
        height: root.height
        focus: true
    }
}
)";

} // namespace

// Each case gets a new window and a new settings screen, 900 wide and so in two panes, while the
// bed with its session is shared. Cases that need the narrow layout set the width to 899
// themselves.
class TestSettingsLayouts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void widthChoosesTheLayout_data();
    void widthChoosesTheLayout();
    void listShowsEachCategoryAndBackReturnsToIt();
    void backAfterTheCategoryLeft();
    void crossingTheWidthStartsAfresh();
    void categoryPageOfTheOverview();

private:
    QQuickItem *screen() const { return findItem(m_host.get(), u"screen"_s); }
    // Looked up on each call, because the layout and its state go when the width drops below 900.
    // A pointer kept across that change would dangle. In the narrow layout the result is null.
    SettingsTwoPaneState *twoPane() const
    {
        QQuickItem *layout = findItem(m_host.get(), u"settingsTwoPane"_s);
        return layout ? layout->property("screenState").value<SettingsTwoPaneState *>() : nullptr;
    }
    QQuickItem *focused() const { return m_window->activeFocusItem(); }
    // keyClick sends a press and a release, which is why the host counts the two separately.
    // Settling afterwards lets focus and bindings catch up before the next check.
    void key(Qt::Key key)
    {
        QTest::keyClick(m_window.get(), key);
        fixtures::settle();
    }

    std::unique_ptr<fixtures::PageTestBed> m_bed;
    // Holds the host's QML file and deletes it when the test object goes, so it has to last as
    // long as m_hostUrl is loaded from.
    QTemporaryDir m_dir;
    QUrl m_hostUrl;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_host;
};

void TestSettingsLayouts::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    LTexts::instance().setLocale(u"en"_s);
    QFile file(m_dir.filePath(u"SettingsHost.qml"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(screenHost);
    // Closing writes out what is still buffered, so that the engine later reads the complete file.
    file.close();
    m_hostUrl = QUrl::fromLocalFile(file.fileName());
}

void TestSettingsLayouts::init()
{
    // 900 is the smallest width that gives two panes.
    m_host = m_bed->showInWindow(m_hostUrl, {}, m_window, QSize(900, 700));
    QVERIFY(m_host);
    // The navigator is a single instance, but the window is new for each case, so it has to be
    // installed again each time.
    FocusNavigator::instance().install(m_window.get());
    // The host is a focus scope whose screen has focus set, so active focus passes on to the
    // settings screen.
    m_host->forceActiveFocus();
    fixtures::settle();
}

void TestSettingsLayouts::cleanup()
{
    // The item goes before the window that shows it.
    m_host.reset();
    m_window.reset();
    fixtures::PageTestBed::popAll();
    // The player settings belong to the shared session. A codec still remembered would add the
    // Video category to the next case's list and upset its expected order.
    m_bed->session().session().player()->clearBadCodecs();
    fixtures::settle();
}

void TestSettingsLayouts::widthChoosesTheLayout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("twoPane");
    QTest::newRow("900") << 900 << true;
    QTest::newRow("899") << 899 << false;
}

void TestSettingsLayouts::widthChoosesTheLayout()
{
    QFETCH(int, width);
    QFETCH(bool, twoPane);
    // The screen starts at 900, so the 899 row also tests the switch from two panes to the
    // overview.
    m_host->setWidth(width);
    fixtures::settle();
    QCOMPARE(findItem(m_host.get(), u"settingsTwoPane"_s) != nullptr, twoPane);
    QCOMPARE(findItem(m_host.get(), u"settingsOverview"_s) != nullptr, !twoPane);
    // The shell asks the two panes first on back, only while they stand.
    QCOMPARE(bool(settingsBackHandler()), twoPane);
}

void TestSettingsLayouts::listShowsEachCategoryAndBackReturnsToIt()
{
    SettingsTwoPaneState *state = twoPane();
    QVERIFY(state);
    QCOMPARE(state->shownId(), u"appearance"_s);
    // A category is shown although none is selected: Appearance fills the pane until a row takes
    // focus.
    QVERIFY(state->selected().isEmpty());
    state->rowNode(u"appearance"_s)->requestFocus();
    fixtures::settle();
    // Video is missing because it is in the catalogue only while a bad codec is remembered.
    const QStringList order{u"appearance"_s, u"sound"_s,     u"subtitleLook"_s, u"connection"_s,
                            u"languages"_s,  u"playback"_s,  u"notifications"_s};
    // Starts at 1, as row 0 already has the focus. Each Down must move the focus, select the row
    // and show its page, without a key to confirm.
    for (qsizetype i = 1; i < order.size(); ++i) {
        key(Qt::Key_Down);
        QCOMPARE(state->selected(), order.at(i));
        QVERIFY(state->rowNode(order.at(i))->hasFocus());
        QVERIFY(findItem(m_host.get(), u"settings-"_s + order.at(i)));
    }
    // Back to Languages; Right reaches its first control.
    for (int i = 0; i < 2; ++i)
        key(Qt::Key_Up);
    // Six presses of Down ended on index 6, Notifications; two of Up lead to index 4.
    QCOMPARE(state->selected(), u"languages"_s);
    key(Qt::Key_Right);
    QQuickItem *audio = findItem(m_host.get(), u"audioLanguage"_s);
    QVERIFY(audio);
    QVERIFY(audio->hasActiveFocus());

    // Escape returns to the row; neither its press nor its release reach
    // the shell. A second Escape does.
    key(Qt::Key_Escape);
    QVERIFY(state->rowNode(u"languages"_s)->hasFocus());
    QCOMPARE(m_host->property("backPresses").toInt(), 0);
    // Checked apart from the press: if only the press were taken, the release would still reach
    // the shell.
    QCOMPARE(m_host->property("backReleases").toInt(), 0);
    key(Qt::Key_Escape);
    QCOMPARE(m_host->property("backPresses").toInt(), 1);
    QCOMPARE(m_host->property("backReleases").toInt(), 1);
    QVERIFY(state->rowNode(u"languages"_s)->hasFocus());
}

void TestSettingsLayouts::backAfterTheCategoryLeft()
{
    PlayerSettings *player = m_bed->session().session().player();
    // One remembered codec is enough to bring the Video category into the list, and its row must
    // exist before it can take focus below.
    player->rememberBadCodec(u"hevc"_s);
    fixtures::settle();
    SettingsTwoPaneState *state = twoPane();
    state->rowNode(u"video"_s)->requestFocus();
    fixtures::settle();
    QCOMPARE(state->shownId(), u"video"_s);
    key(Qt::Key_Right);
    QVERIFY(findItem(m_host.get(), u"settingsPane"_s)->hasActiveFocus());

    // "Try again": the formats are forgotten and Video leaves the catalogue.
    player->clearBadCodecs();
    fixtures::settle();
    // With its category gone, the pane falls back to Appearance, as in a fresh layout.
    QCOMPARE(state->shownId(), u"appearance"_s);
    QVERIFY(findItem(m_host.get(), u"settings-appearance"_s));
    key(Qt::Key_Escape);
    // The row that Escape would return to no longer exists, so this first Escape already reaches
    // the shell.
    QCOMPARE(m_host->property("backPresses").toInt(), 1);
    // The first parentheses fetch the handler, the second call it. It is still set, since the two
    // panes stand, but returns false to say that it did not handle the back.
    QVERIFY(!settingsBackHandler()());
}

void TestSettingsLayouts::crossingTheWidthStartsAfresh()
{
    twoPane()->rowNode(u"sound"_s)->requestFocus();
    fixtures::settle();
    QCOMPARE(twoPane()->shownId(), u"sound"_s);
    m_host->setWidth(899);
    fixtures::settle();
    QVERIFY(!twoPane());
    m_host->setWidth(900);
    fixtures::settle();
    QVERIFY(twoPane());
    // Sound was shown before the change. The rebuilt layout has a new state, so it starts with
    // Appearance shown and nothing selected.
    QCOMPARE(twoPane()->shownId(), u"appearance"_s);
    QVERIFY(twoPane()->selected().isEmpty());
}

void TestSettingsLayouts::categoryPageOfTheOverview()
{
    PlayerSettings *player = m_bed->session().session().player();
    player->rememberBadCodec(u"hevc"_s);
    m_host->setWidth(899);
    fixtures::settle();
    QVERIFY(findItem(m_host.get(), u"profileCard"_s)->isVisible());
    QQuickItem *row = findItem(m_host.get(), u"overviewRow-video"_s);
    QVERIFY(row);
    row->forceActiveFocus();
    key(Qt::Key_Return);
    // cleanup() pops all pages after each case, so a depth of 1 means just the page opened by this
    // key.
    QTRY_COMPARE(Navigator::instance()->depth(), 1);
    QQuickItem *page = Navigator::instance()->top();
    QCOMPARE(findItem(page, u"accountPageTitle"_s)->property("text").toString(), u"VIDEO"_s);
    QVERIFY(findItem(page, u"categoryPageScroller"_s)->isVisible());

    // The category leaves: the page is an empty "Settings" page.
    player->clearBadCodecs();
    fixtures::settle();
    QCOMPARE(findItem(page, u"accountPageTitle"_s)->property("text").toString(), u"SETTINGS"_s);
    QVERIFY(!findItem(page, u"categoryPageScroller"_s)->isVisible());
}

ORVELO_TEST_MAIN(TestSettingsLayouts)
#include "test_settings_layouts.moc"
