// The recordings page against the fake server: what its cards show for a
// list, what its buttons send, the questions before deleting, the error
// line, overlapping loads and the reload timer.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/navigator.h"
#include "core/style/theme.h"
#include "l10n/l_en.h"
#include "l10n/l_nl.h"
#include "l10n/l_texts.h"
#include "livetv/recordings/recording_error.h"
#include "livetv/recordings/recordings_view_state.h"
#include "core/records/library.h"
#include "main/app_main.h"
#include "page_test_bed.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using fixtures::findItem;
using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

const QString listPath = u"/api/live/recordings"_s;

// A one-hour recording that the user may manage. The extra keys are laid over it: {"canManage",
// false} replaces the default, while {"itemId", 77} is added. Anything a test does not name stays
// valid, so the answer fails to parse only where a test means it to.
QJsonObject recording(const QString &id, const QString &title, QJsonObject extra = {})
{
    QJsonObject r{{"id", id},
                  {"title", title},
                  {"channelName", "NPO 1"},
                  {"start", "2026-03-14T20:00:00"},
                  {"end", "2026-03-14T21:00:00"},
                  {"canManage", true}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// A list answer: the given parts over an empty list that may record.
QJsonObject listOf(QJsonObject parts = {})
{
    QJsonObject list{{"canRecord", true},
                     {"upcoming", QJsonArray{}},
                     {"recorded", QJsonArray{}},
                     {"problems", QJsonArray{}},
                     {"rules", QJsonArray{}}};
    // A part replaces the whole value under its key, so given rules take the place of the empty
    // array. Keys without a default, such as storage and libraryId, are simply added.
    for (auto it = parts.begin(); it != parts.end(); ++it)
        list.insert(it.key(), it.value());
    return list;
}

// Null counts as not shown, so the same check covers a line that was not made and one that is
// hidden. isVisible also takes the parents into account: an item in a hidden card is not shown.
bool shown(QQuickItem *item)
{
    return item && item->isVisible();
}

} // namespace

// The bed, its server and the window serve all the tests; only the page is made anew. A test
// routes its answers first, calls showPage, then works on the items by their object names and
// reads the server's record of requests. Because that record is shared, init has to empty it, and
// counts taken in a test start from zero.
class TestRecordingsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void rowsKeepTheirPlaces_data();
    void rowsKeepTheirPlaces();
    void recordingErrors_data();
    void recordingErrors();
    void whenCrossesMidnight_data();
    void whenCrossesMidnight();

    void storage_data();
    void storage();
    void rules();
    void lines();
    void playAndLibraryOpenTheirPages();
    void askingBeforeDeleting_data();
    void askingBeforeDeleting();
    void actionsShowTheirErrorAndReload();
    void aFailedFirstLoadIsCentred();
    void anOlderAnswerNeverOverwritesANewerOne();
    void pollsUntilTheViewGoes();

private:
    // Shows the page in the window and waits for its first answer.
    RecordingsViewState *showPage(int pollInterval = 600000);
    QQuickItem *child(const QString &name) const { return findItem(m_page.get(), name); }
    // Lines share object names: removeButton is in planned-u1 and in problem-p1 alike. The search
    // therefore starts from the line's own item and not from the page.
    QQuickItem *inLine(const QString &line, const QString &name) const { return findItem(child(line), name); }
    // Every load of the list is one GET of this path, so the difference between two calls tells
    // how many reloads an action caused.
    int loads() const { return m_bed->server().count(u"GET"_s, listPath); }
    int sent(const QString &method, const QString &path) const { return m_bed->server().count(method, path); }
    // The bodies of the requests sent with that method to that path.
    QStringList bodies(const QString &method, const QString &path) const
    {
        // In the order of the server's record, so last() is the newest body.
        QStringList list;
        for (const RecordedRequest &request : m_bed->server().requests()) {
            if (request.method == method && request.path == path)
                list.append(QString::fromUtf8(request.body));
        }
        return list;
    }

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    // The window outlives the pages. It is the page's visual parent only and does not own it.
    std::unique_ptr<QQuickWindow> m_window;
    // Declared last, so it is destroyed first, while the window and the engine that made it still
    // exist.
    std::unique_ptr<QQuickItem> m_page;
};

void TestRecordingsView::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(1000, 800);
    m_window->show();
    m_window->requestActivate();
    // The focus check in pollsUntilTheViewGoes needs an active window. Failing here stops the run
    // before any test depends on it.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get(), 20000));
}

void TestRecordingsView::init()
{
    // The storage rows switch to Dutch, and the texts are one shared instance, so each test has to
    // start from English again.
    LTexts::instance().setLocale(u"en"_s);
    m_bed->server().clearRequests();
    // A plain empty list. A test that needs other data routes its own answer before showPage,
    // since the first load starts with the page.
    m_bed->server().route("GET", listPath, Reply::json(listOf()));
}

void TestRecordingsView::cleanup()
{
    // Pages opened over the view, as by Play, go before the view itself.
    fixtures::PageTestBed::popAll();
    m_page.reset();
    fixtures::settle();
}

// Returns null when the page could not be made or gave no answer in time, so callers verify the
// result before using it. The state belongs to the page and must not be used after the page is
// gone. The default interval is long enough to keep the poll out of the tests that count loads;
// only the poll test passes a short one.
RecordingsViewState *TestRecordingsView::showPage(int pollInterval)
{
    QQmlComponent component(&m_bed->engine(), QUrl(u"qrc:/Orvelo/RecordingsView.qml"_s));
    m_page.reset(qobject_cast<QQuickItem *>(component.create()));
    // Null both when creating failed and when the root is not an item; the warning names the
    // component's errors.
    if (!m_page) {
        qWarning() << component.errors();
        return nullptr;
    }
    auto *state = m_page->property("viewState").value<RecordingsViewState *>();
    state->setPollInterval(pollInterval);
    m_page->setParentItem(m_window->contentItem());
    m_page->setSize(QSizeF(1000, 800));
    // A failed first load leaves loaded() false, so the wait must end on an error too.
    // aFailedFirstLoadIsCentred gets its state back only because of this.
    if (!QTest::qWaitFor([state] { return state->loaded() || !state->error().isEmpty(); }, 20000))
        return nullptr;
    // The lines are made and laid out: a grab polishes and draws the
    // window at once.
    fixtures::settle();
    m_window->grabWindow();
    return state;
}

// Each row is a list of ids before and after one update. Together they take in removing,
// inserting, moving, replacing everything, an id that occurs twice and an empty result.
void TestRecordingsView::rowsKeepTheirPlaces_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("one goes") << QStringList{"a", "b", "c"} << QStringList{"a", "c"};
    QTest::newRow("one comes") << QStringList{"a", "c"} << QStringList{"a", "b", "c", "d"};
    QTest::newRow("reordered") << QStringList{"a", "b", "c"} << QStringList{"c", "a", "b"};
    QTest::newRow("all new") << QStringList{"a", "b"} << QStringList{"x"};
    QTest::newRow("repeated id") << QStringList{"a", "a", "b"} << QStringList{"b", "a"};
    QTest::newRow("emptied") << QStringList{"a"} << QStringList{};
}

void TestRecordingsView::rowsKeepTheirPlaces()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    // The title carries the round as well as the id: "old a" becomes "new a". A row that stayed in
    // place but kept its old values would therefore differ in the comparison.
    const auto rowsOf = [](const QStringList &ids, const QString &title) {
        QVariantList rows;
        for (const QString &id : ids)
            rows.append(QVariantMap{{u"id"_s, id}, {u"title"_s, title + id}});
        return rows;
    };
    RecordingRows model;
    // Checks the model's signals against its contents during every change and reports a mismatch
    // as a test failure, even where the final rows are right.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows(rowsOf(before, u"old "_s));
    // Rows that stay are kept (their persistent index follows them), and
    // every row ends up with its new values in the new order.
    QList<QPersistentModelIndex> kept;
    for (int i = 0; i < model.count(); ++i)
        kept.append(QPersistentModelIndex(model.index(i)));
    // Made after the first setRows, so it sees the update alone. A reset would make a view build
    // all its lines again and lose the focus in them.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setRows(rowsOf(after, u"new "_s));
    QCOMPARE(model.rows(), rowsOf(after, u"new "_s));
    QCOMPARE(resets.count(), 0);
    for (int i = 0; i < before.size(); ++i) {
        const QString id = before.at(i);
        // An id that was there once and is still there must keep its row. With a repeated id it is
        // open which row goes: from a, a, b to b, a, the b must stay but either a may leave.
        if (after.contains(id) && before.count(id) == 1)
            QVERIFY(kept.at(i).isValid());
        // A kept index has to have moved along with its id: in "reordered", a goes from row 0 to
        // row 1. A lost one is right only if its id occurs less often than before, as with two a's
        // that become one.
        if (kept.at(i).isValid())
            QCOMPARE(model.rows().at(kept.at(i).row()).toMap().value(u"id"_s).toString(), id);
        else
            QVERIFY(before.count(id) > after.count(id));
    }
}

// Each code with its text in both languages. An unknown code is put into a general sentence, so
// the user can still pass it on, and no code at all gives no text.
void TestRecordingsView::recordingErrors_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("nl");
    QTest::newRow("missed") << QVariant(u"missed"_s) << u"The server was off when this was on."_s
                            << u"De server stond uit toen dit werd uitgezonden."_s;
    QTest::newRow("channel_gone") << QVariant(u"channel_gone"_s) << u"The channel no longer exists."_s
                                  << u"De zender bestaat niet meer."_s;
    QTest::newRow("disk_full") << QVariant(u"disk_full"_s) << u"The disk was full (less than 2 GB free)."_s
                               << u"De schijf was vol (minder dan 2 GB vrij)."_s;
    QTest::newRow("no_data") << QVariant(u"no_data"_s) << u"The channel sent nothing."_s
                             << u"De zender stuurde niets."_s;
    QTest::newRow("live_busy") << QVariant(u"live_busy"_s) << u"Every connection of the provider was in use."_s
                               << u"Alle verbindingen van de aanbieder waren in gebruik."_s;
    QTest::newRow("server code") << QVariant(u"recording_not_allowed"_s)
                                 << u"Only admins can record on this server."_s
                                 << u"Op deze server kunnen alleen beheerders opnemen."_s;
    QTest::newRow("unknown") << QVariant(u"tuner_on_fire"_s) << u"Something went wrong (tuner_on_fire)."_s
                             << u"Er ging iets mis (tuner_on_fire)."_s;
    QTest::newRow("none") << QVariant() << QString() << QString();
}

void TestRecordingsView::recordingErrors()
{
    QFETCH(QVariant, code);
    QFETCH(QString, en);
    QFETCH(QString, nl);
    // An invalid QVariant stands for a recording without an error, which is not the same as an
    // error with an empty code.
    const std::optional<QString> c = code.isValid() ? std::optional(code.toString()) : std::nullopt;
    // The language objects are asked directly, so neither the locale in use nor a page or server
    // plays a part.
    QCOMPARE(recordingError(LEn::instance(), c), en);
    QCOMPARE(recordingError(LNl::instance(), c), nl);
}

// Only the start carries a date; the end on the next day, and here in the next year, shows just
// its time. Month and day also change places between the languages.
void TestRecordingsView::whenCrossesMidnight_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en") << u"en"_s << u"Dec 31 · 23:30 – 00:30"_s;
    QTest::newRow("nl") << u"nl"_s << u"31 dec. · 23:30 – 00:30"_s;
}

void TestRecordingsView::whenCrossesMidnight()
{
    QFETCH(QString, language);
    QFETCH(QString, expected);
    // The extra times replace the usual ones. They carry no zone, and the same hours are expected
    // back in the text.
    const Recording r = Recording::fromJson(
        recording(u"1"_s, u"Late"_s, {{"start", "2026-12-31T23:30:00"}, {"end", "2027-01-01T00:30:00"}}));
    // The two languages are different types that do not convert to each other; the cast to their
    // common base is what lets the conditional compile.
    const L &l = language == u"nl"_s ? static_cast<const L &>(LNl::instance()) : LEn::instance();
    QCOMPARE(RecordingsViewState::when(l, r), expected);
}

// A row gives the server's storage object and every figure expected from it. An empty text means
// that its line must not show, so the same row also decides the visible items in storage().
void TestRecordingsView::storage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QJsonObject>("storage");
    QTest::addColumn<bool>("withLibrary");
    QTest::addColumn<QVariantMap>("expected");

    // 1024 x 1024 x 1024 bytes. The expected texts count in these units, so 5 * gb reads "5.0 GB".
    const qint64 gb = 1073741824;
    const auto figures = [](QString used, bool bar, double share, bool full, QString limit, QString free,
                            QString kept) {
        return QVariantMap{{"used", used}, {"bar", bar},     {"share", share}, {"full", full},
                           {"limit", limit}, {"free", free}, {"kept", kept}};
    };
    // Without a limit there is nothing to take a share of, so no bar. Zero keepDays gives no
    // sentence rather than "0 days".
    QTest::newRow("no limit") << u"en"_s << QJsonObject{{"used", 5 * gb}, {"free", 2 * gb}, {"keepDays", 0}}
                              << true
                              << figures(u"5.0 GB"_s, false, 0, false, {}, u"2.0 GB free on the disk"_s, {});
    // A limit of 0 counts as no limit; it must not become a division by zero or a full bar.
    QTest::newRow("limit 0") << u"en"_s << QJsonObject{{"used", 5 * gb}, {"limit", 0}} << true
                             << figures(u"5.0 GB"_s, false, 0, false, {}, {}, {});
    // 9 of 10 is 0.9, which is not yet full. The next row, 91 of 100, is: the mark lies just above
    // 0.9. The two rows also show the singular "1 day" against "2 days".
    QTest::newRow("share 0.9") << u"en"_s << QJsonObject{{"used", 9 * gb}, {"limit", 10 * gb}, {"keepDays", 1}}
                               << true
                               << figures(u"9.0 GB"_s, true, 0.9, false, u"of 10.0 GB"_s, {},
                                          u"Recordings are kept for 1 day."_s);
    QTest::newRow("share 0.91") << u"en"_s
                                << QJsonObject{{"used", 91 * gb}, {"limit", 100 * gb}, {"keepDays", 2}} << true
                                << figures(u"91.0 GB"_s, true, 0.91, true, u"of 100.0 GB"_s, {},
                                           u"Recordings are kept for 2 days."_s);
    // 3 of 1 would be a share of 3.0; it is held to 1.0 so that the bar does not run past its end.
    // This is also the row without a library, so the button must be hidden.
    QTest::newRow("above limit") << u"en"_s << QJsonObject{{"used", 3 * gb}, {"limit", gb}} << false
                                 << figures(u"3.0 GB"_s, true, 1.0, true, u"of 1.0 GB"_s, {}, {});
    // 1048576 bytes are 1024 x 1024, written as "1 MB": below a gigabyte the figure has no
    // decimal.
    QTest::newRow("nl one day") << u"nl"_s << QJsonObject{{"used", 1048576}, {"keepDays", 1}} << true
                                << figures(u"1 MB"_s, false, 0, false, {}, {}, u"Opnames worden 1 dag bewaard."_s);
    // Nothing used but a limit set: the bar shows with share 0, so it depends on the limit and not
    // on the use. 1600 bytes are about 1.56 KB, rounded to 2.
    QTest::newRow("nl two days") << u"nl"_s
                                 << QJsonObject{{"used", 0}, {"limit", gb}, {"free", 1600}, {"keepDays", 2}} << true
                                 << figures(u"0 KB"_s, true, 0, false, u"van 1.0 GB"_s,
                                            u"2 KB vrij op de schijf"_s, u"Opnames worden 2 dagen bewaard."_s);
}

void TestRecordingsView::storage()
{
    QFETCH(QString, language);
    QFETCH(QJsonObject, storage);
    QFETCH(bool, withLibrary);
    QFETCH(QVariantMap, expected);
    // Set before the page is made, so its first texts are already in this language.
    LTexts::instance().setLocale(language);
    QJsonObject parts{{"storage", storage}};
    // Without the key in the answer the page has no library to open.
    if (withLibrary)
        parts.insert("libraryId", 42);
    m_bed->server().route("GET", listPath, Reply::json(listOf(parts)));
    RecordingsViewState *state = showPage();
    QVERIFY(state);

    const QVariantMap figures = state->storage();
    // Figure by figure, so a failure points to the one that is wrong.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // The share comes from a division, so it is compared with a small margin; the others are
        // texts and flags and must match exactly.
        if (it.key() == u"share"_s)
            QVERIFY2(qAbs(figures.value(it.key()).toDouble() - it.value().toDouble()) < 1e-9, qPrintable(it.key()));
        else
            QCOMPARE(figures.value(it.key()), it.value());
    }
    // What shows: the bar in the colour of its share, the lines that have
    // a text, the library button only for a library.
    QCOMPARE(shown(child(u"storageBar"_s)), expected.value("bar").toBool());
    QCOMPARE(shown(child(u"storageLimit"_s)), !expected.value("limit").toString().isEmpty());
    QCOMPARE(shown(child(u"storageFree"_s)), !expected.value("free").toString().isEmpty());
    QCOMPARE(shown(child(u"storageKept"_s)), !expected.value("kept").toString().isEmpty());
    QCOMPARE(shown(child(u"openLibrary"_s)), withLibrary);
    if (expected.value("bar").toBool()) {
        QQuickItem *bar = child(u"storageBar"_s);
        // The width on the screen follows the share: at 0.9 the filled part is nine tenths of the
        // bar.
        QCOMPARE(child(u"storageShare"_s)->width(), bar->width() * expected.value("share").toDouble());
        const QColor colour = child(u"storageShare"_s)->property("color").value<QColor>();
        const QColor onAir = ov(child(u"storageShare"_s)).onAir;
        // Checked both ways: the onAir colour must be there when full and must be absent when not.
        QCOMPARE(colour == onAir, expected.value("full").toBool());
    }
}

// r1 may be managed and has no channel or counts; r2 has all of those but no canManage. Between
// them they show what the page makes of each missing key.
void TestRecordingsView::rules()
{
    m_bed->server().route(
        "GET", listPath,
        Reply::json(listOf({{"rules", QJsonArray{QJsonObject{{"id", "r1"},
                                                             {"title", "Journaal"},
                                                             {"canManage", true},
                                                             {"keepLatest", 2},
                                                             {"newOnly", true}},
                                                 QJsonObject{{"id", "r2"},
                                                             {"title", "Nieuwsuur"},
                                                             {"channelName", "NPO 2"},
                                                             {"keepLatest", 5},
                                                             {"planned", 3},
                                                             {"recorded", 1}}}}})));
    m_bed->server().route("PATCH", u"/api/live/recordings/rules/r1"_s, Reply::empty());
    RecordingsViewState *state = showPage();
    QVERIFY(state);

    // A number that is not a choice shows "all"; no channel is any channel.
    QQuickItem *keep = inLine(u"rule-r1"_s, u"keepBox"_s);
    QVERIFY(shown(keep));
    // keepLatest is 2 here, which the box does not offer, so it falls back to its first entry.
    QCOMPARE(keep->property("currentIndex").toInt(), 0);
    QCOMPARE(keep->property("currentText").toString(), u"all"_s);
    // Missing counts read as 0, not as gaps in the line.
    QCOMPARE(inLine(u"rule-r1"_s, u"ruleLine"_s)->property("text").toString(),
             u"Any channel · 0 planned · 0 recorded"_s);
    QCOMPARE(inLine(u"rule-r2"_s, u"ruleLine"_s)->property("text").toString(),
             u"NPO 2 · 3 planned · 1 recorded"_s);
    // A rule the user may not change has no controls and no stop button.
    QVERIFY(!shown(inLine(u"rule-r2"_s, u"ruleControls"_s)));
    // r2 has no canManage key at all: a missing permission counts as a refusal.
    QVERIFY(!shown(inLine(u"rule-r2"_s, u"stopSeriesButton"_s)));
    QVERIFY(shown(inLine(u"rule-r1"_s, u"stopSeriesButton"_s)));

    // Each control sends its own key alone, then the page reloads.
    const int before = loads();
    // Sends the signal that a choice by the user gives. Its argument is the place in the list,
    // while the request carries the value found there: place 2 becomes keepLatest 3.
    QMetaObject::invokeMethod(keep, "activated", Q_ARG(int, 2));
    QTRY_COMPARE(sent(u"PATCH"_s, u"/api/live/recordings/rules/r1"_s), 1);
    QCOMPARE(bodies(u"PATCH"_s, u"/api/live/recordings/rules/r1"_s), QStringList{u"{\"keepLatest\":3}"_s});
    // The reload has to be counted before the next action, or the count after the toggle could not
    // tell the two reloads apart.
    QTRY_COMPARE(loads(), before + 1);

    QQuickItem *newOnly = inLine(u"rule-r1"_s, u"newOnlyBox"_s);
    QVERIFY(newOnly->property("checked").toBool());
    // The two calls together stand for a click: the first flips the box, the second is the signal
    // that the page acts on.
    QMetaObject::invokeMethod(newOnly, "toggle");
    QMetaObject::invokeMethod(newOnly, "toggled");
    QTRY_COMPARE(sent(u"PATCH"_s, u"/api/live/recordings/rules/r1"_s), 2);
    QCOMPARE(bodies(u"PATCH"_s, u"/api/live/recordings/rules/r1"_s).last(), u"{\"newOnly\":false}"_s);
    // The box shows the server's rule again, not the click.
    QTRY_COMPARE(loads(), before + 2);
    // The PATCH was accepted, but the routed list still says newOnly is true. The toggle left the
    // box unchecked, so it is checked now only because the reloaded rule was put back into it.
    QVERIFY(newOnly->property("checked").toBool());
}

// One answer holds a recording in each state the cards know, so their differences are checked side
// by side. After that the list is emptied, to see what goes and what the cards show instead.
void TestRecordingsView::lines()
{
    // Progress is measured against the real time here, so the running recording is placed around
    // now: half an hour back and half an hour ahead.
    const QDateTime now = QDateTime::currentDateTime();
    const auto at = [&now](int minutes) { return now.addSecs(minutes * 60).toString(Qt::ISODate); };
    m_bed->server().route(
        "GET", listPath,
        Reply::json(listOf(
            {{"canRecord", false},
             {"upcoming",
              QJsonArray{recording(u"u1"_s, u"Live now"_s,
                                   {{"state", "recording"}, {"start", at(-30)}, {"end", at(30)}, {"by", "anna"}}),
                         recording(u"u2"_s, u"Later"_s,
                                   {{"ruleId", "r1"}, {"conflict", true}, {"error", "live_busy"}, {"canManage", false}})}},
             {"recorded",
              QJsonArray{recording(u"f1"_s, u"Being added"_s, {{"size", 1600}}),
                         recording(u"f2"_s, u"Ready"_s, {{"itemId", 77}, {"subTitle", "Part 1"}, {"canManage", false}})}},
             {"problems", QJsonArray{recording(u"p1"_s, u"Lost"_s, {{"error", "disk_full"}})}}})));
    RecordingsViewState *state = showPage();
    QVERIFY(state);

    // The admins-only notice stands above the cards; the counts are on the
    // first two cards.
    QVERIFY(shown(child(u"recordingsAdminsOnly"_s)));
    QCOMPARE(findItem(child(u"plannedCard"_s), u"cardCount"_s)->property("text").toString(), u"2"_s);
    QCOMPARE(findItem(child(u"recordedCard"_s), u"cardCount"_s)->property("text").toString(), u"2"_s);
    // The problems card carries no count, although it has a line.
    QVERIFY(!shown(findItem(child(u"problemsCard"_s), u"cardCount"_s)));

    // A running recording: its progress, Stop and "Stop and discard".
    QQuickItem *progress = inLine(u"planned-u1"_s, u"recordingProgress"_s);
    QVERIFY(shown(progress));
    // Exactly half when the list was built. The margin of 0.01 is 36 seconds of the hour, which
    // leaves time for the page to be made and drawn.
    QVERIFY(qAbs(state->upcoming()->row(u"u1"_s).value("progress").toDouble() - 0.5) < 0.01);
    QVERIFY(shown(inLine(u"planned-u1"_s, u"stopButton"_s)));
    // The same button as for a planned recording, with its text saying that what was recorded so
    // far goes too.
    QCOMPARE(inLine(u"planned-u1"_s, u"removeButton"_s)->property("text").toString(), u"Stop and discard"_s);
    QCOMPARE(state->upcoming()->row(u"u1"_s).value("by").toString(), u"by anna"_s);
    // A planned one of a series, with both notes, that the user may not
    // manage: no buttons.
    QVERIFY(!shown(inLine(u"planned-u2"_s, u"recordingProgress"_s)));
    QVERIFY(shown(inLine(u"planned-u2"_s, u"conflictNote"_s)));
    QVERIFY(shown(inLine(u"planned-u2"_s, u"waitingNote"_s)));
    QVERIFY(!shown(inLine(u"planned-u2"_s, u"stopButton"_s)));
    QVERIFY(!shown(inLine(u"planned-u2"_s, u"removeButton"_s)));
    // This list has no rules, so the mark rests on the ruleId of the recording itself.
    QVERIFY(state->upcoming()->row(u"u2"_s).value("series").toBool());
    QVERIFY(!shown(inLine(u"planned-u1"_s, u"conflictNote"_s)));

    // Finished: without an item it is still being added; without canManage
    // only Play remains.
    QVERIFY(shown(inLine(u"recorded-f1"_s, u"addingLabel"_s)));
    QVERIFY(!shown(inLine(u"recorded-f1"_s, u"playButton"_s)));
    // Deleting and keeping depend on canManage alone, so they are there even before the recording
    // can be played.
    QVERIFY(shown(inLine(u"recorded-f1"_s, u"deleteButton"_s)));
    QVERIFY(shown(inLine(u"recorded-f1"_s, u"keepButton"_s)));
    QVERIFY(shown(inLine(u"recorded-f2"_s, u"playButton"_s)));
    QVERIFY(!shown(inLine(u"recorded-f2"_s, u"addingLabel"_s)));
    QVERIFY(!shown(inLine(u"recorded-f2"_s, u"deleteButton"_s)));
    QVERIFY(!shown(inLine(u"recorded-f2"_s, u"keepButton"_s)));
    // The separator belongs to the subtitle's text, so a recording without one does not leave a
    // loose dot behind.
    QCOMPARE(inLine(u"recorded-f2"_s, u"lineSubTitle"_s)->property("text").toString(), u" · Part 1"_s);
    QCOMPARE(inLine(u"recorded-f1"_s, u"lineMeta"_s)->property("text").toString(),
             u"NPO 1 · Mar 14 · 20:00 – 21:00"_s);

    // Failed: its reason, and Remove without a question.
    QCOMPARE(inLine(u"problem-p1"_s, u"problemText"_s)->property("text").toString(),
             u"The disk was full (less than 2 GB free)."_s);
    m_bed->server().route("DELETE", u"/api/live/recordings/p1"_s, Reply::empty());
    // Takes the place of the real dialogs and records each question, so the empty list below
    // proves that none was asked.
    fixtures::ScriptedDialogs dialogs;
    QMetaObject::invokeMethod(inLine(u"problem-p1"_s, u"removeButton"_s), "clicked");
    QTRY_COMPARE(sent(u"DELETE"_s, u"/api/live/recordings/p1"_s), 1);
    QVERIFY(dialogs.requests().isEmpty());

    // Without problems the card goes; the empty lists show their hints.
    // (The removal's own reload may still be under way and be the newer
    // load: the answer shows once it is in.)
    m_bed->server().route("GET", listPath, Reply::json(listOf()));
    // This load is newer than any under way before it, and an older answer is dropped, so the
    // emptied list is what stays.
    fixtures::wait(state->load());
    QTRY_VERIFY(!shown(child(u"problemsCard"_s)));
    QVERIFY(!shown(child(u"recordingsAdminsOnly"_s)));
    QCOMPARE(findItem(child(u"plannedCard"_s), u"cardCount"_s)->property("text").toString(), u"0"_s);
}

// Both buttons open a page over the view through the navigator. The test reads what was handed to
// that page from its properties.
void TestRecordingsView::playAndLibraryOpenTheirPages()
{
    m_bed->server().route(
        "GET", listPath,
        Reply::json(listOf({{"libraryId", "lib9"},
                            {"recorded", QJsonArray{recording(u"f2"_s, u"Ready"_s, {{"itemId", 77}})}}})));
    RecordingsViewState *state = showPage();
    QVERIFY(state);
    Navigator *navigator = Navigator::instance();

    QMetaObject::invokeMethod(inLine(u"recorded-f2"_s, u"playButton"_s), "clicked");
    QTRY_COMPARE(navigator->depth(), 1);
    // The server sent the number 77; the page receives the id as text. The libraryId is text
    // already, while storage() sends a number, so both forms are accepted.
    QCOMPARE(navigator->top()->property("itemId").toString(), u"77"_s);
    QCOMPARE(navigator->top()->property("fromStart").toBool(), false);
    navigator->pop();
    // The depth must be back at 0, or the 1 awaited below could still be the player's.
    QTRY_COMPARE(navigator->depth(), 0);

    // Answers whatever the opened library page asks for under this path.
    m_bed->server().route("GET", u"/api/libraries/*"_s, Reply::json(QJsonObject{}));
    QMetaObject::invokeMethod(child(u"openLibrary"_s), "clicked");
    QTRY_COMPARE(navigator->depth(), 1);
    const QVariant library = navigator->top()->property("library");
    QCOMPARE(library.value<Library>().id, u"lib9"_s);
    // The list gave only the library's id. Its name and kind do not come from any answer here: the
    // view fills them in when it builds the Library it passes on.
    QCOMPARE(library.value<Library>().name, u"Recordings"_s);
    QCOMPARE(library.value<Library>().kind, u"Shows"_s);
    QVERIFY(!library.value<Library>().locked.has_value());
}

// A finished recording and a series rule take the same path through the test, and differ in their
// button, address and texts. The titles contain markup on purpose, to show that it reaches the
// question unchanged.
void TestRecordingsView::askingBeforeDeleting_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("action");
    QTest::newRow("recording") << u"recorded-f1"_s << u"deleteButton"_s << u"/api/live/recordings/f1"_s
                               << u"Delete the recording of <b>Film</b>? The file is removed."_s
                               << u"Delete recording"_s;
    QTest::newRow("series") << u"rule-r1"_s << u"stopSeriesButton"_s << u"/api/live/recordings/rules/r1"_s
                            << u"Stop recording <b>Film</b>? Planned broadcasts are cancelled; recordings already "
                               "made stay."_s
                            << u"Stop series recording"_s;
}

// One button is clicked four times: cancelled, dismissed, confirmed, and confirmed after a reload.
// The number of recorded questions tells which click the test has come to.
void TestRecordingsView::askingBeforeDeleting()
{
    QFETCH(QString, line);
    QFETCH(QString, button);
    QFETCH(QString, path);
    QFETCH(QString, question);
    QFETCH(QString, action);
    m_bed->server().route(
        "GET", listPath,
        Reply::json(listOf(
            {{"recorded", QJsonArray{recording(u"f1"_s, u"<b>Film</b>"_s)}},
             {"rules", QJsonArray{QJsonObject{{"id", "r1"}, {"title", "<b>Film</b>"}, {"canManage", true}}}}})));
    m_bed->server().route("DELETE", path, Reply::empty());
    RecordingsViewState *state = showPage();
    QVERIFY(state);
    fixtures::ScriptedDialogs dialogs;
    // Kept through all the reloads below. That works because a reload keeps the line of an id that
    // is still in the list.
    QQuickItem *target = inLine(line, button);
    QVERIFY(shown(target));

    // Cancel, then a dismissal: nothing is sent.
    const int before = loads();
    // Answers are queued, one for each question. False is the Cancel button; an invalid QVariant
    // is a dialog closed without a choice, and must count as a no.
    dialogs.answerNext(false);
    dialogs.answerNext(QVariant());
    QMetaObject::invokeMethod(target, "clicked");
    // Waits for this question before the second click, so that the two answers go to two separate
    // questions.
    QTRY_COMPARE(dialogs.requests().size(), 1);
    QMetaObject::invokeMethod(target, "clicked");
    QTRY_COMPARE(dialogs.requests().size(), 2);
    // Lets a request that was wrongly sent reach the server first; otherwise a count of zero would
    // prove nothing.
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(sent(u"DELETE"_s, path), 0);
    QCOMPARE(loads(), before);
    // The question shows the server's title as it is, with Cancel.
    QCOMPARE(dialogs.last().kind, u"question"_s);
    QCOMPARE(dialogs.last().args.value("text").toString(), question);
    QCOMPARE(dialogs.last().args.value("accept").toString(), action);
    QCOMPARE(dialogs.last().args.value("decline").toString(), u"Cancel"_s);

    // A yes deletes, then reloads.
    dialogs.answerNext(true);
    QMetaObject::invokeMethod(target, "clicked");
    QTRY_COMPARE(sent(u"DELETE"_s, path), 1);
    QTRY_COMPARE(loads(), before + 1);
    // The order matters as well as the number: a list asked for before the DELETE was through
    // could still hold the recording.
    const QList<RecordedRequest> all = m_bed->server().requests();
    QCOMPARE(all.last().method, u"GET"_s);
    QCOMPARE(all.at(all.size() - 2).method, u"DELETE"_s);

    // A reload while the question is open does not void the answer.
    QMetaObject::invokeMethod(target, "clicked");
    // No answer is queued for the fourth question, so it stays open until finish.
    QTRY_COMPARE(dialogs.requests().size(), 4);
    fixtures::wait(state->load());
    dialogs.finish(true);
    // The action must still know its target after the reload behind the open question has replaced
    // the data.
    QTRY_COMPARE(sent(u"DELETE"_s, path), 2);
}

// Follows the error line through good and bad actions and loads. The page reloads after an action
// whatever its result, because a failed request does not tell what the server now holds.
void TestRecordingsView::actionsShowTheirErrorAndReload()
{
    m_bed->server().route(
        "GET", listPath,
        Reply::json(listOf({{"upcoming", QJsonArray{recording(u"u1"_s, u"Soon"_s)}}})));
    m_bed->server().route("DELETE", u"/api/live/recordings/u1"_s,
                              Reply::json(QJsonObject{{"error", "recording_not_allowed"}}, 403));
    RecordingsViewState *state = showPage();
    QVERIFY(state);
    QVERIFY(!shown(child(u"recordingsError"_s)));

    // A failing action: the error line, and the cards reloaded anyway.
    int before = loads();
    // A planned recording that is not running is removed without a question, so no dialogs are
    // scripted here.
    QMetaObject::invokeMethod(inLine(u"planned-u1"_s, u"removeButton"_s), "clicked");
    QTRY_COMPARE(loads(), before + 1);
    // The reload after the failed action was a good one, yet the line stays: otherwise the message
    // would go before anyone could read it.
    QTRY_VERIFY(shown(child(u"recordingsError"_s)));
    QCOMPARE(child(u"recordingsError"_s)->property("text").toString(), u"Only admins can record on this server."_s);

    // A good load keeps the line; a good action clears it.
    fixtures::wait(state->load());
    QVERIFY(shown(child(u"recordingsError"_s)));
    m_bed->server().route("DELETE", u"/api/live/recordings/u1"_s, Reply::empty());
    m_bed->server().route("GET", listPath, Reply::json(listOf()));
    // Runs the action without a button, in order to wait for its end. The reload is part of it, so
    // the checks below need no polling.
    fixtures::wait(state->runAction(state->rec().remove(u"u1"_s)));
    QVERIFY(!shown(child(u"recordingsError"_s)));
    // Null, not merely hidden: the line is gone with its row.
    QVERIFY(!child(u"planned-u1"_s));

    // A failing load with data is the error line over the cards; an action
    // whose answer breaks off reloads too.
    m_bed->server().route("GET", listPath, Reply::json(QJsonObject{{"error", "network"}}, 503));
    fixtures::wait(state->load());
    QCOMPARE(state->error(), u"network"_s);
    // The cards keep the data of the last good load.
    QVERIFY(shown(child(u"plannedCard"_s)));
    m_bed->server().route("GET", listPath, Reply::json(QJsonObject{{"upcoming", 3}}));
    // Counted anew, since the loads above have added to it.
    before = loads();
    fixtures::wait(state->runAction(state->rec().stop(u"u1"_s)));
    // The routed list has a number where upcoming should be an array, so this reload fails as
    // well; it is still made exactly once.
    QCOMPARE(loads(), before + 1);
    QCOMPARE(state->error(), u"invalid_response"_s);
    QVERIFY(shown(child(u"recordingsError"_s)));
}

// Before any data has arrived there are no cards to put an error line over, so the message takes
// the place of the whole page. It gives way to the cards with the first good answer.
void TestRecordingsView::aFailedFirstLoadIsCentred()
{
    m_bed->server().route("GET", listPath, Reply::json(QJsonObject{{"error", "forbidden"}}, 403));
    RecordingsViewState *state = showPage();
    QVERIFY(state);
    // An error ends the waiting but does not count as loaded; this is what separates this case
    // from a failed reload.
    QVERIFY(!state->loaded());
    QVERIFY(shown(child(u"recordingsFailed"_s)));
    QCOMPARE(child(u"recordingsFailed"_s)->property("text").toString(), u"Something went wrong (forbidden)."_s);
    QVERIFY(!shown(child(u"recordingsScroller"_s)));
    // The failed load is over, so the busy sign must not stay beside the message.
    QVERIFY(!shown(child(u"recordingsBusy"_s)));

    // A malformed answer shows the same way.
    m_bed->server().route("GET", listPath,
                              Reply::json(listOf({{"recorded", QJsonArray{QJsonObject{{"id", "x"}}}}})));
    // The recording has an id and nothing else. One entry that cannot be read makes the whole
    // answer invalid, rather than a list with a gap.
    fixtures::wait(state->load());
    QCOMPARE(state->error(), u"invalid_response"_s);
    QVERIFY(shown(child(u"recordingsFailed"_s)));

    // The first good answer shows the cards, under the error line.
    m_bed->server().route("GET", listPath, Reply::json(listOf()));
    fixtures::wait(state->load());
    QVERIFY(shown(child(u"recordingsScroller"_s)));
    QVERIFY(!shown(child(u"recordingsFailed"_s)));
    // Loads do not clear an earlier error, so invalid_response now stands over the cards until an
    // action succeeds. On the Live TV page the next good load does clear it.
    QVERIFY(shown(child(u"recordingsError"_s)));
}

// Two loads overlap, and the one started first is answered last. Its old list must not bring back
// a recording that the newer answer no longer has.
void TestRecordingsView::anOlderAnswerNeverOverwritesANewerOne()
{
    RecordingsViewState *state = showPage();
    QVERIFY(state);
    // The first load's answer comes late and still holds the recording;
    // the second one's comes at once without it.
    m_bed->server().route("GET", listPath,
                              Reply::json(listOf({{"recorded", QJsonArray{recording(u"old"_s, u"Deleted"_s)}}}))
                                  .delay(400));
    // Tracked rather than waited for, so the second load can start while this one is open and its
    // end can still be seen.
    auto older = fixtures::track(state->load());
    QVERIFY(state->busy());
    // The first request, after the one from showPage, must have reached the server before the
    // route changes. Otherwise it would get the quick empty answer too and nothing would overlap.
    QTRY_COMPARE(sent(u"GET"_s, listPath), 2);
    m_bed->server().route("GET", listPath, Reply::json(listOf({{"recorded", QJsonArray{}}})));
    fixtures::wait(state->load());
    QCOMPARE(state->recorded()->count(), 0);
    // The older answer may still be on its way: busy follows the newest load only.
    QVERIFY(!state->busy());
    // Only from here on has the late answer been through the page, so the checks below are the
    // real ones; a count of 1 would mean that it was applied.
    QTRY_VERIFY(older->done);
    QCOMPARE(state->recorded()->count(), 0);
    QVERIFY(state->error().isEmpty());
    QVERIFY(!state->busy());
}

// With a short interval the page reloads by itself. The test checks what such a reload leaves
// alone, and then that nothing of the state outlives its view.
void TestRecordingsView::pollsUntilTheViewGoes()
{
    m_bed->server().route(
        "GET", listPath, Reply::json(listOf({{"upcoming", QJsonArray{recording(u"u1"_s, u"Soon"_s)}}})));
    RecordingsViewState *state = showPage(60);
    QVERIFY(state);
    QCOMPARE(state->pollInterval(), 60);
    QVERIFY(state->polling());

    // A reload keeps the line that stays, and the focus in it.
    QQuickItem *remove = inLine(u"planned-u1"_s, u"removeButton"_s);
    remove->forceActiveFocus();
    // The first load and at least two from the poll, so the rows have been replaced under the
    // focused button.
    QTRY_VERIFY(loads() >= 3);
    // The same item, not one like it: a line that was built again would have lost the focus and
    // perhaps a click.
    QCOMPARE(inLine(u"planned-u1"_s, u"removeButton"_s), remove);
    QVERIFY(remove->hasActiveFocus());

    // The view's state, and its poll with it, go with the view. (Loads
    // already under way may still arrive: on a busy machine several.)
    remove->setFocus(false);
    // Becomes null by itself when the state is destroyed, where the plain pointer would be left
    // dangling.
    const QPointer<RecordingsViewState> polls = state;
    // Hands the page over to the event loop, which deletes it. The release leaves m_page empty, so
    // cleanup does not delete it a second time.
    m_page.release()->deleteLater();
    // The waiting runs the event loop, and without that the deferred deletion would not happen.
    QTRY_VERIFY(!polls);
}

ORVELO_TEST_MAIN(TestRecordingsView)
#include "test_recordings_view.moc"
