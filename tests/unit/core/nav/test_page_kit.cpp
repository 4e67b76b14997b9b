// The page-state kit: failures become the codes errorText shows, only the
// newest query of a living page that has not closed (or of one named part
// of it) is applied, a user action's answer is applied while the page
// stands and its failure goes to the page's error or the message bar,
// dialogs are awaited and answered without QML, pages are opened by name,
// and a failure that escapes launched work is reported with its type.
#include "test_program.h"
#include "core/nav/completion.h"
#include "core/nav/dialog_service.h"
#include "core/nav/keyed_rows.h"
#include "core/nav/launch.h"
#include "core/nav/page_registry.h"
#include "core/nav/page_state.h"
#include "core/net/api_exception.h"
#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "main/app_main.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A request whose answer the test gives: a number, or a string naming the
// failure to throw.
QCoro::Task<int> answerOf(std::shared_ptr<Completion> gate)
{
    const QVariant answer = co_await Completion::wait(gate);
    if (answer.userType() == QMetaType::QString) {
        const QString failure = answer.toString();
        if (failure == QLatin1String("malformed"))
            throw MalformedAnswer(QStringLiteral("not a record"));
        throw ApiException(403, failure);
    }
    co_return answer.toInt();
}

// Whether an action applied, for track().
QCoro::Task<QVariant> applied(QCoro::Task<bool> action)
{
    co_return QVariant(co_await std::move(action));
}

// The same request, without its answer.
QCoro::Task<void> discard(QCoro::Task<int> task)
{
    co_await std::move(task);
}

void turn()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

struct Applied
{
    QList<int> values;
    QStringList failures;
};

void loadInto(PageState &page, std::shared_ptr<Completion> gate, std::shared_ptr<Applied> applied)
{
    page.load<int>(
        answerOf(gate), [applied](int value) { applied->values.append(value); },
        [applied](const QString &code) { applied->failures.append(code); });
}

QCoro::Task<QVariant> awaitDialog(QString kind)
{
    co_return co_await DialogService::instance()->open(kind, {});
}

} // namespace

// A dialog's model that answers its request itself.
class AnsweringModel : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void finished(const QVariant &result);
};

class TestPageKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyedRowsChangeLongListsInOneStep();
    void keyedRowsMatchByKeyFunctionOrPlace();
    void failureCodes_data();
    void failureCodes();
    void refusalsAndReadsThePageHandlesItself();
    void onlyTheNewestAnswerIsApplied();
    void aFailureBecomesTheErrorOnlyWhileNewest();
    void aLoadThatKeepsTheErrorSetsItOnlyOnFailure();
    void aGoneOrMovedOnPageAppliesNothing();
    void loadsBesideEachOther();
    void namedPartsKeepTheirOwnNewestQuery();
    void anActionsFailureGoesWhereTheCallerSays_data();
    void anActionsFailureGoesWhereTheCallerSays();
    void anActionAppliesWhileThePageStands();
    void dialogsAreAwaitedAndAnswered();
    void aDialogModelAnswersAndGoesAway();
    void withoutAHostADialogEndsAtOnce();
    void everyRegisteredPageLoads();
    void launchReportsAnUnexpectedFailureWithItsType();
};

void TestPageKit::failureCodes_data()
{
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<QString>("code");
    QTest::newRow("server refusal") << std::make_exception_ptr(ApiException(403, QStringLiteral("invalid_pin")))
                                    << "invalid_pin";
    QTest::newRow("no answer") << std::make_exception_ptr(ApiException(0, QStringLiteral("network"))) << "network";
    QTest::newRow("malformed answer") << std::make_exception_ptr(MalformedAnswer(QStringLiteral("x")))
                                      << "invalid_response";
    QTest::newRow("broken transfer") << std::make_exception_ptr(TransferFailed(QStringLiteral("x"))) << "network";
    QTest::newRow("anything else") << std::make_exception_ptr(std::runtime_error("x")) << "unknown";
    QTest::newRow("not even an exception") << std::make_exception_ptr(42) << "unknown";
}

void TestPageKit::failureCodes()
{
    QFETCH(std::exception_ptr, failure);
    QFETCH(QString, code);
    QCOMPARE(failureCode(failure), code);
}

void TestPageKit::refusalsAndReadsThePageHandlesItself()
{
    QCOMPARE(failureStatus(std::make_exception_ptr(ApiException(404, QStringLiteral("not_found")))), 404);
    QCOMPARE(failureStatus(std::make_exception_ptr(MalformedAnswer(QStringLiteral("x")))), 0);
    QCOMPARE(failureStatus(nullptr), 0);

    // A read that does not have its shape gives none; any other failure
    // is not the read's to hide.
    QCOMPARE(unlessMalformed([] { return 3; }), std::optional<int>(3));
    QCOMPARE(unlessMalformed([]() -> int { throw MalformedAnswer(QStringLiteral("x")); }), std::nullopt);
    QVERIFY_THROWS_EXCEPTION(ApiException, unlessMalformed([]() -> int { throw ApiException(403, "forbidden"); }));
}

void TestPageKit::onlyTheNewestAnswerIsApplied()
{
    PageState page;
    auto applied = std::make_shared<Applied>();
    auto first = Completion::make();
    auto second = Completion::make();
    loadInto(page, first, applied);
    QVERIFY(page.busy());
    loadInto(page, second, applied);
    second->complete(2);
    turn();
    QCOMPARE(applied->values, QList<int>{2});
    QVERIFY(!page.busy());
    // The older answer arrives late: nothing changes, not even busy.
    first->complete(1);
    turn();
    QCOMPARE(applied->values, QList<int>{2});
    QVERIFY(!page.busy());

    // The other way round: the late answer of the newer query still wins,
    // and the page stays busy until it came.
    auto third = Completion::make();
    auto fourth = Completion::make();
    loadInto(page, third, applied);
    loadInto(page, fourth, applied);
    third->complete(3);
    turn();
    QVERIFY(page.busy());
    fourth->complete(4);
    turn();
    QCOMPARE(applied->values, (QList<int>{2, 4}));
    QVERIFY(!page.busy());
}

void TestPageKit::aFailureBecomesTheErrorOnlyWhileNewest()
{
    PageState page;
    auto applied = std::make_shared<Applied>();
    auto refused = Completion::make();
    loadInto(page, refused, applied);
    refused->complete(QStringLiteral("forbidden"));
    turn();
    QCOMPARE(page.error(), "forbidden");
    QCOMPARE(applied->failures, QStringList{"forbidden"});
    QVERIFY(!page.busy());

    // A new query clears the error; a stale failure does not set it again.
    auto stale = Completion::make();
    auto fresh = Completion::make();
    loadInto(page, stale, applied);
    QCOMPARE(page.error(), QString());
    loadInto(page, fresh, applied);
    stale->complete(QStringLiteral("malformed"));
    fresh->complete(7);
    turn();
    QCOMPARE(page.error(), QString());
    QCOMPARE(applied->failures, QStringList{"forbidden"});
    QCOMPARE(applied->values, QList<int>{7});
}

void TestPageKit::aLoadThatKeepsTheErrorSetsItOnlyOnFailure()
{
    PageState page;
    page.setError(QStringLiteral("forbidden")); // an action's failure
    QList<int> values;
    const auto keep = [&values](int value) { values.append(value); };
    auto stale = Completion::make();
    auto fresh = Completion::make();
    auto first = fixtures::track(page.loading<int>(answerOf(stale), keep, PageState::ErrorRule::Kept));
    auto second = fixtures::track(page.loading<int>(answerOf(fresh), keep, PageState::ErrorRule::Kept));
    // Neither its start nor its success hides the error; busy as usual.
    QCOMPARE(page.error(), "forbidden");
    QVERIFY(page.busy());
    fresh->complete(2);
    stale->complete(1);
    turn();
    QVERIFY(first->done && second->done);
    QCOMPARE(values, QList<int>{2});
    QCOMPARE(page.error(), "forbidden");
    QVERIFY(!page.busy());

    // Its failure becomes the error.
    auto refused = Completion::make();
    auto third = fixtures::track(page.loading<int>(answerOf(refused), keep, PageState::ErrorRule::Kept));
    refused->complete(QStringLiteral("malformed"));
    turn();
    QVERIFY(third->done);
    QCOMPARE(page.error(), "invalid_response");
    QVERIFY(!page.busy());
}

void TestPageKit::aGoneOrMovedOnPageAppliesNothing()
{
    auto applied = std::make_shared<Applied>();
    auto gate = Completion::make();
    {
        PageState page;
        loadInto(page, gate, applied);
    }
    gate->complete(1);
    turn();
    QVERIFY(applied->values.isEmpty());

    // The guard of a coroutine: stale once a newer query began or the page
    // is gone.
    auto page = std::make_unique<PageState>();
    const PageState::Guard first = page->begin();
    QVERIFY(first);
    const PageState::Guard second = page->begin();
    QVERIFY(!first);
    QVERIFY(second);
    QVERIFY(page->current());
    page.reset();
    QVERIFY(!second);
    QCOMPARE(second.page(), nullptr);

    // A page that closed while its object lingers: no guard holds, the
    // standing ones included, and no answer or action is applied.
    PageState closing;
    const PageState::Guard query = closing.begin();
    const PageState::Guard part = closing.begin(QStringLiteral("part"));
    const PageState::Guard stands = closing.standing();
    auto late = Completion::make();
    auto acted = Completion::make();
    loadInto(closing, late, applied);
    bool ran = false;
    closing.act<int>(answerOf(acted), [&ran](int) { ran = true; });
    closing.closePage();
    QVERIFY(closing.closed());
    QVERIFY(!query);
    QVERIFY(!part);
    QVERIFY(!stands);
    QVERIFY(!closing.standing());
    QCOMPARE(stands.page(), nullptr);
    late->complete(QStringLiteral("forbidden"));
    acted->complete(3);
    turn();
    QVERIFY(applied->values.isEmpty());
    QVERIFY(applied->failures.isEmpty());
    QVERIFY(!ran);
    QVERIFY(closing.error().isEmpty());
}

void TestPageKit::loadsBesideEachOther()
{
    PageState page;
    QList<int> values;
    QStringList failures;
    auto a = Completion::make();
    auto b = Completion::make();
    auto c = Completion::make();
    const auto apply = [&values](int value) { values.append(value); };
    page.loadBeside<int>(answerOf(a), apply);
    page.loadBeside<int>(answerOf(b), apply, [&failures](const QString &code) { failures.append(code); });
    QVERIFY(!page.busy());
    b->complete(QStringLiteral("malformed"));
    a->complete(1);
    turn();
    QCOMPARE(values, QList<int>{1});
    QCOMPARE(failures, QStringList{"invalid_response"});
    QCOMPARE(page.error(), QString()); // side loads leave the page's error alone
    // A new query makes them stale.
    page.loadBeside<int>(answerOf(c), apply);
    page.begin();
    c->complete(3);
    turn();
    QCOMPARE(values, QList<int>{1});
}

void TestPageKit::namedPartsKeepTheirOwnNewestQuery()
{
    PageState page;
    QList<int> media;
    QList<int> music;
    QStringList failures;
    const auto toMedia = [&media](int value) { media.append(value); };
    const auto toMusic = [&music](int value) { music.append(value); };
    const auto failed = [&failures](const QString &code) { failures.append(code); };
    auto oldMedia = Completion::make();
    auto newMedia = Completion::make();
    auto musicGate = Completion::make();
    page.load<int>(QStringLiteral("media"), answerOf(oldMedia), toMedia, failed);
    page.load<int>(QStringLiteral("music"), answerOf(musicGate), toMusic, failed);
    // A newer media query, and a new query of the whole page: the music
    // answer is still the newest of its part.
    page.load<int>(QStringLiteral("media"), answerOf(newMedia), toMedia, failed);
    page.begin();
    QVERIFY(!page.busy());
    oldMedia->complete(1);
    musicGate->complete(2);
    newMedia->complete(QStringLiteral("forbidden"));
    turn();
    QCOMPARE(media, QList<int>{});
    QCOMPARE(music, QList<int>{2});
    QCOMPARE(failures, QStringList{"forbidden"});
    QCOMPARE(page.error(), QString()); // parts leave the page's error alone

    // A part's guard in a coroutine; a gone page stales every part.
    auto owner = std::make_unique<PageState>();
    const PageState::Guard first = owner->begin(QStringLiteral("row 1"));
    const PageState::Guard second = owner->begin(QStringLiteral("row 2"));
    QVERIFY(first && second);
    owner->begin(QStringLiteral("row 1"));
    QVERIFY(!first);
    QVERIFY(second);
    owner.reset();
    QVERIFY(!second);
}

void TestPageKit::anActionsFailureGoesWhereTheCallerSays_data()
{
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<PageState::FailureTo>("to");
    QTest::addColumn<bool>("special403");
    QTest::addColumn<QList<int>>("applies");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("bar");
    using To = PageState::FailureTo;
    const QString refused = errorText(L::of(), QStringLiteral("forbidden"));
    QTest::newRow("success") << QVariant(5) << To::Error << false << QList<int>{5} << "" << "";
    QTest::newRow("refused, to the error") << QVariant("forbidden") << To::Error << false << QList<int>{}
                                           << "forbidden" << "";
    QTest::newRow("refused, to the bar") << QVariant("forbidden") << To::MessageBar << false << QList<int>{} << ""
                                         << refused;
    QTest::newRow("malformed, to the bar") << QVariant("malformed") << To::MessageBar << false << QList<int>{}
                                           << "" << errorText(L::of(), QStringLiteral("invalid_response"));
    QTest::newRow("the page's own case") << QVariant("forbidden") << To::Error << true << QList<int>{} << "" << "";
    QTest::newRow("not the page's own case") << QVariant("malformed") << To::Error << true << QList<int>{}
                                             << "invalid_response" << "";
}

void TestPageKit::anActionsFailureGoesWhereTheCallerSays()
{
    QFETCH(QVariant, answer);
    QFETCH(PageState::FailureTo, to);
    QFETCH(bool, special403);
    QFETCH(QList<int>, applies);
    QFETCH(QString, error);
    QFETCH(QString, bar);
    QObject host;
    MessageBar::instance().dismiss();
    MessageBar::instance().addHost(&host);
    PageState page;
    QList<int> done;
    auto gate = Completion::make();
    PageState::Handler special;
    if (special403)
        special = [](std::exception_ptr failure) { return failureStatus(failure) == 403; };
    auto acted = fixtures::track(
        applied(page.acting<int>(answerOf(gate), [&done](int value) { done.append(value); }, to, special)));
    gate->complete(answer);
    turn();
    QVERIFY(acted->done);
    QCOMPARE(done, applies);
    QCOMPARE(acted->result, QVariant(!applies.isEmpty()));
    QCOMPARE(page.error(), error);
    QCOMPARE(MessageBar::instance().shown() ? MessageBar::instance().text() : QString(), bar);
    MessageBar::instance().removeHost(&host);
}

void TestPageKit::anActionAppliesWhileThePageStands()
{
    QObject host;
    MessageBar::instance().dismiss();
    MessageBar::instance().addHost(&host);
    QList<int> done;
    const auto keep = [&done](int value) { done.append(value); };

    // Queries that begin meanwhile do not stale an action.
    PageState page;
    auto gate = Completion::make();
    page.act<int>(answerOf(gate), keep);
    page.begin();
    page.load<int>(QStringLiteral("part"), answerOf(Completion::make()), {});
    gate->complete(1);
    turn();
    QCOMPARE(done, QList<int>{1});

    // The page went during the request: nothing is applied or said, also
    // for a void action.
    auto refused = Completion::make();
    auto answered = Completion::make();
    bool ran = false;
    std::shared_ptr<fixtures::Outcome> acted;
    {
        PageState gone;
        gone.act<int>(answerOf(answered), keep, PageState::FailureTo::MessageBar);
        acted = fixtures::track(applied(gone.acting(discard(answerOf(refused)), [&ran] { ran = true; })));
    }
    refused->complete(QStringLiteral("forbidden"));
    answered->complete(2);
    turn();
    QVERIFY(acted->done);
    QCOMPARE(acted->result, QVariant(false));
    QVERIFY(!ran);
    QCOMPARE(done, QList<int>{1});
    QVERIFY(!MessageBar::instance().shown());
    MessageBar::instance().removeHost(&host);
}

void TestPageKit::dialogsAreAwaitedAndAnswered()
{
    fixtures::ScriptedDialogs dialogs;
    DialogService *service = DialogService::instance();

    dialogs.answerNext(1);
    QCOMPARE(fixtures::wait(service->sheet(QStringLiteral("Sort by"), {"Name", "Year"})), std::optional<int>(1));
    QCOMPARE(dialogs.last().kind, "sheet");
    QCOMPARE(dialogs.last().args.value("title"), "Sort by");
    QCOMPARE(dialogs.last().args.value("options").toStringList(), (QStringList{"Name", "Year"}));

    // An index the sheet does not have, and a dismissed sheet: no choice.
    dialogs.answerNext(5);
    QCOMPARE(fixtures::wait(service->sheet(QStringLiteral("t"), {"a"})), std::nullopt);
    dialogs.answerNext(QVariant());
    QCOMPARE(fixtures::wait(service->sheet(QStringLiteral("t"), {"a"})), std::nullopt);

    dialogs.answerNext(true);
    QVERIFY(fixtures::wait(service->question("Remove?", "It goes for good.", "Remove", "Keep")));
    QCOMPARE(dialogs.last().args.value("accept"), "Remove");
    QCOMPARE(dialogs.last().args.value("decline"), "Keep");
    dialogs.answerNext(QVariant());
    QVERIFY(!fixtures::wait(service->question("Remove?", "", "Remove", "Keep")));

    dialogs.answerNext(QStringLiteral("Living room"));
    QCOMPARE(fixtures::wait(service->textInput("Name", "Device name", "PC", "Save", "Cancel")),
             std::optional<QString>("Living room"));
    QCOMPARE(dialogs.last().args.value("text"), "PC");
    dialogs.answerNext(QVariant());
    QCOMPARE(fixtures::wait(service->textInput("Name", "Device name", "PC", "Save", "Cancel")), std::nullopt);

    // dismissAll ends what is open, without an answer.
    auto open = fixtures::track(awaitDialog(QStringLiteral("question")));
    turn();
    QCOMPARE(service->openCount(), 1);
    service->dismissAll();
    turn();
    QVERIFY(open->done);
    QVERIFY(!open->result.isValid());
    QCOMPARE(service->openCount(), 0);
}

void TestPageKit::aDialogModelAnswersAndGoesAway()
{
    fixtures::ScriptedDialogs dialogs;
    auto *model = new AnsweringModel;
    QPointer<QObject> watch(model);
    auto open = fixtures::track(DialogService::instance()->open(QStringLiteral("profilePin"), {}, model));
    turn();
    QCOMPARE(dialogs.last().model, model);
    Q_EMIT model->finished(true);
    turn();
    QVERIFY(open->done);
    QCOMPARE(open->result, QVariant(true));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!watch);
}

void TestPageKit::withoutAHostADialogEndsAtOnce()
{
    // No window and no script listens: nobody can answer, so nobody waits.
    const QVariant answer = fixtures::wait(DialogService::instance()->open(QStringLiteral("question"), {}));
    QVERIFY(!answer.isValid());
    QCOMPARE(DialogService::instance()->openCount(), 0);
}

void TestPageKit::everyRegisteredPageLoads()
{
    QQmlEngine engine;
    registerOrveloQml(&engine);
    const QStringList names = PageRegistry::instance()->names();
    QVERIFY(names.contains("home"));
    QVERIFY(names.contains("notifications"));
    for (const QString &name : names) {
        QQmlComponent component(&engine, PageRegistry::instance()->url(name));
        QVERIFY2(component.isReady(), qPrintable(name + ": " + component.errorString()));
    }
    QTest::ignoreMessage(QtWarningMsg, "No page is named \"no-such-page\"");
    QVERIFY(PageRegistry::instance()->url(QStringLiteral("no-such-page")).isEmpty());
}

void TestPageKit::launchReportsAnUnexpectedFailureWithItsType()
{
    QStringList reported;
    setUnexpectedFailureHandler([&reported](const QString &description) { reported.append(description); });
    auto gate = Completion::make();
    launch(answerOf(gate));
    gate->complete(QStringLiteral("malformed"));
    turn();
    setUnexpectedFailureHandler([](const QString &description) {
        qFatal("Unexpected failure of background work: %s", qPrintable(description));
    });
    QCOMPARE(reported, QStringList{"MalformedAnswer: malformed answer: not a record"});
    QCOMPARE(describeFailure(std::make_exception_ptr(std::runtime_error("boom"))), "std::runtime_error: boom");
}

// A page's list of many thousand rows is set, reloaded and cleared a run
// at a time: a view told row by row (or reset) would rebuild its lines
// once per row, or lose the focused one.
void TestPageKit::keyedRowsChangeLongListsInOneStep()
{
    const auto rowsOf = [](int count, const QString &title) {
        QList<QVariantMap> rows;
        rows.reserve(count);
        for (int i = 0; i < count; ++i)
            rows.append({{QStringLiteral("id"), QString::number(i)}, {QStringLiteral("title"), title}});
        return rows;
    };
    KeyedRows model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.setRows(rowsOf(100000, QStringLiteral("a")));
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(model.count(), 100000);
    // The same list again tells nothing; new values are told as one run.
    model.setRows(rowsOf(100000, QStringLiteral("a")));
    QCOMPARE(changed.size(), 0);
    model.setRows(rowsOf(100000, QStringLiteral("b")));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.at(99999).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("b"));
    // One row gone from the middle, then all.
    QList<QVariantMap> fewer = rowsOf(100000, QStringLiteral("b"));
    fewer.removeAt(500);
    model.setRows(fewer);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(model.at(500).toMap().value(QStringLiteral("id")).toString(), QStringLiteral("501"));
    model.clear();
    QCOMPARE(removed.size(), 2);
    QCOMPARE(model.count(), 0);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(resets.size(), 0);
}

// Rows of any value, matched by a key function or, without one, by place;
// one row set on its own is told in place.
void TestPageKit::keyedRowsMatchByKeyFunctionOrPlace()
{
    const auto s = [](const char *text) { return QVariant(QString::fromLatin1(text)); };
    KeyedRows byKey(nullptr, [](const QVariant &row) { return row.toString().section(QLatin1Char(':'), 0, 0); });
    QAbstractItemModelTester keyTester(&byKey, QAbstractItemModelTester::FailureReportingMode::QtTest);
    byKey.setRows(QVariantList{s("a:1"), s("b:1"), s("c:1")});
    const QPersistentModelIndex b(byKey.index(1));
    QSignalSpy resets(&byKey, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&byKey, &QAbstractItemModel::dataChanged);
    byKey.setRows(QVariantList{s("c:1"), s("b:2"), s("d:1")});
    QCOMPARE(byKey.rows(), (QVariantList{s("c:1"), s("b:2"), s("d:1")}));
    QCOMPARE(b.row(), 1);
    QCOMPARE(changed.size(), 1);
    byKey.setRow(1, s("b:3"));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().at(0).value<QModelIndex>().row(), 1);
    // A row given another key is matched as such.
    byKey.setRow(2, s("e:1"));
    QCOMPARE(byKey.rows(), (QVariantList{s("c:1"), s("b:3"), s("e:1")}));
    QCOMPARE(b.row(), 1);
    QCOMPARE(byKey.at(3), QVariant());
    QCOMPARE(resets.size(), 0);

    KeyedRows byPlace(nullptr, KeyedRows::Key());
    QAbstractItemModelTester placeTester(&byPlace, QAbstractItemModelTester::FailureReportingMode::QtTest);
    byPlace.setRows(QVariantList{s("x"), s("y"), s("z")});
    const QPersistentModelIndex first(byPlace.index(0));
    QSignalSpy removed(&byPlace, &QAbstractItemModel::rowsRemoved);
    QSignalSpy placeChanged(&byPlace, &QAbstractItemModel::dataChanged);
    byPlace.setRows(QVariantList{s("x"), s("w")});
    QCOMPARE(byPlace.rows(), (QVariantList{s("x"), s("w")}));
    QCOMPARE(first.row(), 0);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 2);
    QCOMPARE(placeChanged.size(), 1);
    QCOMPARE(placeChanged.first().at(0).value<QModelIndex>().row(), 1);
}

ORVELO_TEST_MAIN(TestPageKit)
#include "test_page_kit.moc"
